// The game application: command line, window or headless loop.
