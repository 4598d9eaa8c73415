// The one error type of the content compiler: a message that already names the file and the place.
#pragma once

#include <stdexcept>
#include <string>

namespace zxc {

class ContentError : public std::runtime_error {
public:
    explicit ContentError(const std::string& message) : std::runtime_error(message) {}
    // "file:line:column: message", the form editors and build logs link to.
    ContentError(const std::string& file, int line, int column, const std::string& message)
        : std::runtime_error(file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + message) {}
};

}  // namespace zxc
