// Linked with the whole of uiext and nothing of the toolkit: it builds only while
// uiext stays a leaf. It does nothing when run.
int main() { return 0; }
