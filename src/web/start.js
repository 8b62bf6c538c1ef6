// Starts the program once its script has loaded.
createMelvora();
