// What happens to an exception that nothing catches. The library's default
// handler prints the exception's demangled type to stderr and then aborts;
// a GUI program has no stderr, so nobody would read it, and the demangler
// alone is about a sixth of the image. This one aborts the same way, without
// the message. It has to be an object of the executable itself, not of a
// library, so that the linker finds it before it looks in the C++ runtime.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
