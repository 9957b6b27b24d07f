int main() { return 0; }  // TODO: the window
