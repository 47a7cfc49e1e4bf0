#pragma once
// Hands the menu screens' classes to the screen table (SetScreenFactory);
// game/app calls it once at start-up, before the application is made.
void RegisterMenuScreens();
