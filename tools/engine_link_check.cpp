// Linked with every engine object and only the engine's half of JUCE: that
// it links at all is the check. It is never run.
int main() { return 0; }
