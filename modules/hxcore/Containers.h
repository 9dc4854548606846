#pragma once

namespace hxCore {

// Gives an emptied container's storage back to the heap. Objects that live until exit (singletons,
// the application) keep no buckets or capacity that the exit report would count as leaked.
// Not for containers whose empty form allocates (std::deque).
template <class Container>
void ReleaseIfEmpty(Container& container)
{
    if (container.empty())
        Container().swap(container);
}

} // namespace hxCore
