// Windows and messages between programs: a real second program (window_peer) serves a
// hidden window or posts to ours.
#include <gtest/gtest.h>
