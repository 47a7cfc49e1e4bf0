#pragma once
// Hands the menu screen classes to their rows of the screen table. The game's
// start-up calls it once, before the first screen is made.
void RegisterMenuScreens();
