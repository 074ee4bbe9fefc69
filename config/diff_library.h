// dtl, the diff library, without the cost its <iostream> puts on every run.
// dtl includes <iostream> only for print functions the program never calls.
// With libstdc++ that header makes the standard streams and the C++ locale
// be set up at every start, though nothing in the program uses them: some
// 0.7 MB resident in a statically linked build. Here dtl gets the two names
// it mentions (std::ostream, std::cout) as <iostream> declares them, without
// the set-up. So: nothing that includes this header writes to std::cout, and
// a file that needs the standard streams includes <iostream> first. Other
// standard libraries get the plain <iostream>.
#pragma once

#include <ostream>

#if defined(__GLIBCXX__) && !defined(_GLIBCXX_IOSTREAM)
#define _GLIBCXX_IOSTREAM 1
namespace std _GLIBCXX_VISIBILITY(default) {
_GLIBCXX_BEGIN_NAMESPACE_VERSION
extern ostream cout;
_GLIBCXX_END_NAMESPACE_VERSION
}  // namespace std
#endif

#include <dtl/dtl.hpp>
