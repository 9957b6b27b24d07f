int main() { return 0; }  // TODO: the headless runner
