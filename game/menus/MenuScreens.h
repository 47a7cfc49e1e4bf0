#pragma once
// Hands the menu screens of this folder to their rows of the screen table
// (SetScreenFactory). The game's application calls it once at start-up, before
// the first screen is shown.
void RegisterMenuScreens();
