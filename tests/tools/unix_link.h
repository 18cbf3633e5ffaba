// A Unix symbolic link inside the Wine prefix's drive, which Win32 programs
// under Wine see as a junction that can be pointed elsewhere at any moment,
// whatever handles are open below it. Windows itself has no such link;
// there these helpers report false and the tests that need them skip.
#pragma once

#include <string>
#include <utility>

namespace sfx::test {

// Makes (or atomically replaces) the link `link` (a Windows path) so that
// it leads to `target` (a name relative to the link's folder, or an
// absolute Unix path, which Wine shows on drive Z:); false when this is not
// Wine or the link could not be made.
bool PointUnixLink(const std::wstring& link, const std::wstring& target);

// Removes the link itself, never what it leads to. A folder tree with such
// a link in it cannot be removed through Win32 calls: they go through it.
bool RemoveUnixLink(const std::wstring& link);

// RemoveUnixLink at the end of a scope.
class UnixLinkRemover {
public:
    explicit UnixLinkRemover(std::wstring link) : link_(std::move(link)) {}
    ~UnixLinkRemover() { RemoveUnixLink(link_); }
    UnixLinkRemover(const UnixLinkRemover&) = delete;
    UnixLinkRemover& operator=(const UnixLinkRemover&) = delete;

private:
    std::wstring link_;
};

}  // namespace sfx::test

namespace sfx::test {

// Makes "\\<host>\<share>" reachable, as Wine serves such a path from the
// prefix's dosdevices\unc folder; false when this is not Wine.
bool MakeWineShare(const std::wstring& host, const std::wstring& share);

}  // namespace sfx::test
