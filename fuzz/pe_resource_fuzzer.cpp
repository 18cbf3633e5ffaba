// Treats arbitrary bytes as a stub or an installer: the packer's PE reader
// for both purposes, the resource tree, and, where the image is accepted
// for rewriting, the whole rewrite with a small package into memory. Every
// input must end in a packed image or one of our own errors.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "package/errors.h"
#include "package/memory_stream.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_resource_tree.h"
#include "tools/sfxpack/pe/pe_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sfx::ReadOnlyMemoryStream file(data, size);
    try {
        const sfxpack::PeImage readOnly = sfxpack::PeImage::read(file, sfxpack::PeImage::Purpose::ReadOnly);
        sfxpack::ResourceTree::read(readOnly, file);
    } catch (const sfx::Error&) {
    }
    try {
        const sfxpack::PeImage image = sfxpack::PeImage::read(file);
        sfxpack::ResourceTree tree = sfxpack::ResourceTree::read(image, file);
        const std::vector<std::uint8_t> package(300, 0x5A);
        sfx::ReadOnlyMemoryStream packageStream(package.data(), package.size());
        sfxpack::ResourceData header;
        header.bytes.assign(268, 1);
        header.size = 268;
        tree.put(10, u"SFXREC", 1031, std::move(header));
        sfxpack::ResourceData blob;
        blob.size = package.size();
        blob.stream = &packageStream;
        tree.put(10, u"SFXDATA", 1031, std::move(blob));
        sfx::MemoryStream out;
        // A rewritten image is at most the input, its resources again, the
        // package and alignment padding; far more means a runaway layout.
        out.setLimit(4 * size + (1 << 20));
        sfxpack::WritePackedImage(image, file, tree, out);
        sfxpack::PeImage::read(out);
    } catch (const sfx::Error&) {
    }
    return 0;
}
