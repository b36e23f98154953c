// The video tests' headless GL context, built once more into the scene tests.
#include "../video/support_gl_context.cpp"
