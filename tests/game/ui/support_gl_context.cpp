// The headless GL context of the driver tests, shared rather than copied.
#include "../../engine/video/support_gl_context.cpp"
