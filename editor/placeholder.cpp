// The editor: start-up, main menu and the menus of each group of settings.
