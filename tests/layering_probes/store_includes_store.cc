// Built only by the layering test: the control, an include within the layer, builds.
#include "store/reader_settings.hpp"
int main() { return lectio::language::English == 10 ? 0 : 1; }
