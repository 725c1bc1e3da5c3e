/*
 * Hands control to run, whose result becomes the exit status.
 */
#include "src/app.hpp"

int main() { return vellumbar::run(); }
