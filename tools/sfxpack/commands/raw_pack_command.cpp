#include "tools/sfxpack/commands/raw_pack_command.h"

#include <algorithm>
#include <memory>

#include "package/sfx_header.h"
#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/files/file_stream.h"
#include "tools/sfxpack/pe/pe_image.h"
#include "tools/sfxpack/pe/pe_writer.h"
#include "tools/sfxpack/files/temp_file.h"
#include "tools/sfxpack/console/terminal.h"

namespace sfxpack {
namespace {

void dropRcData(ResourceTree& tree, std::u16string_view name) {
    for (ResourceType& type : tree.types) {
        if (type.key != ResourceKey::ofId(sfx::kRtRcData)) continue;
        // Resources keyed by a number have no name to compare and stay.
        std::erase_if(type.names, [&](const ResourceName& n) { return n.key.name && *n.key.name == name; });
    }
    // A type whose last name went is removed too, so the tree holds no empty type.
    std::erase_if(tree.types, [](const ResourceType& t) { return t.names.empty(); });
}

}  // namespace

void RunPackRaw(const RawPackOptions& o) {
    auto stub = FileStream::openRead(o.stub);
    const PeImage image = PeImage::read(*stub);
    PlanResourcePlacement(image);
    ResourceTree tree = ResourceTree::read(image, *stub);
    dropRcData(tree, sfx::kHeaderResourceName);
    dropRcData(tree, sfx::kDataResourceName);

    if (o.headerSize) {
        const sfx::SfxHeaderBytes header = sfx::EncodeSfxHeader(sfx::MakeSfxHeader(*o.headerSize, o.headerName));
        ResourceData headerData;
        headerData.size = header.size();
        headerData.bytes.assign(header.begin(), header.end());
        tree.put(sfx::kRtRcData, sfx::kHeaderResourceName, sfx::kPackageLanguage, std::move(headerData));
    }
    std::unique_ptr<FileStream> data;
    if (o.data) {
        data = FileStream::openRead(*o.data);
        ResourceData packageData;
        packageData.size = static_cast<std::uint64_t>(data->size());
        packageData.stream = data.get();
        tree.put(sfx::kRtRcData, sfx::kDataResourceName, sfx::kPackageLanguage, std::move(packageData));
    }

    TempFile installer(std::filesystem::absolute(o.output).parent_path(), Utf8Of(o.output));
    WritePackedImage(image, *stub, tree, installer.stream());
    MarkExecutable(installer.stream().file());
    installer.commit(o.output);
}

}  // namespace sfxpack
