// The screen bases of every subsystem live in this library.
