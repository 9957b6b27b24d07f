// TODO: the SDL window, event loop, pacing and presentation.
