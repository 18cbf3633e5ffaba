// `sfxpack extract`: runs the stub's own inflation and extraction code on
// this machine, with the console standing in for the window. Returns the
// exit code: non-zero wherever the stub would stop or report an error.
#pragma once

#include <filesystem>

namespace sfxpack {

struct ExtractOptions {
    std::filesystem::path input;  // an installer, or a .zip archive
    std::filesystem::path folder;
    bool pause = false;  // keep the stub's 10 ms wait per entry
    bool force = false;  // unpack into a folder that holds something
};

int RunExtract(const ExtractOptions& options);

}  // namespace sfxpack
