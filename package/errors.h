// Error types of the package code. Every error carries the text the user
// sees in the box (UTF-8; the Win32 side converts it to UTF-16), so callers
// catch by type only where the run reacts differently.
#pragma once

#include <exception>
#include <string>

namespace sfx {

// Holds its text in a plain std::string rather than deriving from
// std::runtime_error, whose constructors bring a second string
// implementation into the stub.
class Error : public std::exception {
public:
    explicit Error(const std::string& text) : text_(text) {}
    explicit Error(const char* text) : text_(text) {}
    const char* what() const noexcept override { return text_.c_str(); }

private:
    std::string text_;
};

// "Stream-Lesefehler": a read that had to deliver more bytes than it could.
class StreamReadError : public Error {
public:
    StreamReadError();
};

// "Stream-Schreibfehler", followed by ": " and the system's text when it gave one.
class StreamWriteError : public Error {
public:
    explicit StreamWriteError(const std::string& systemText = {});
    const std::string& systemText() const { return systemText_; }

private:
    std::string systemText_;
};

// An error about one file, with the file's path and the system's text kept
// apart, for a caller that reports it in words of its own.
class FileAccessError : public Error {
public:
    FileAccessError(const std::string& text, const std::string& path, const std::string& systemText)
        : Error(text), path_(path), systemText_(systemText) {}
    const std::string& path() const { return path_; }
    const std::string& systemText() const { return systemText_; }

private:
    std::string path_;
    std::string systemText_;
};

// "Datei "<path>" kann nicht erstellt werden. <system text>"
class FileCreateError : public FileAccessError {
public:
    FileCreateError(const std::string& path, const std::string& systemText);
};

// A file that exists but cannot be opened for reading.
class FileOpenError : public FileAccessError {
public:
    FileOpenError(const std::string& path, const std::string& systemText);
};

// zlib's own message ("data error", "insufficient memory", ...).
class ZlibError : public Error {
public:
    using Error::Error;
};

// Anything the ZIP reader refuses; the text is the one the user sees.
class ZipError : public Error {
public:
    using Error::Error;
};

}  // namespace sfx
