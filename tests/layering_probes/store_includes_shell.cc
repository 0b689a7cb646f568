// Built only by the layering test: the text store may not see the shell above it.
#include "shell/user.hpp"
int main() { return 0; }
