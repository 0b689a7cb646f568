// Built only by the layering test: a screen may not see the shell that composes the scenes.
#include "shell/config.hpp"
int main() { return 0; }
