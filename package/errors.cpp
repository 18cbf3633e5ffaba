#include "package/errors.h"

namespace sfx {

StreamReadError::StreamReadError() : Error("Stream-Lesefehler") {}

StreamWriteError::StreamWriteError(const std::string& systemText)
    : Error(systemText.empty() ? std::string("Stream-Schreibfehler")
                               : "Stream-Schreibfehler: " + systemText),
      systemText_(systemText) {}

FileCreateError::FileCreateError(const std::string& path, const std::string& systemText)
    : FileAccessError("Datei \"" + path + "\" kann nicht erstellt werden. " + systemText, path, systemText) {}

FileOpenError::FileOpenError(const std::string& path, const std::string& systemText)
    : FileAccessError("Datei \"" + path + "\" kann nicht geöffnet werden. " + systemText, path, systemText) {}

}  // namespace sfx
