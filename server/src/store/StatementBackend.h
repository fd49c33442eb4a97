#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace server {

// One prepared statement of a backend, behind Statement. Parameters are numbered from 1.
class StatementBackend {
public:
    enum class Step { Row, Done, Error };
    virtual ~StatementBackend() = default;
    virtual bool bind(int index, int64_t value) = 0;
    virtual bool bind(int index, const std::string& value) = 0;
    virtual bool bindBlob(int index, const std::vector<char>& value) = 0;
    // The next row; errors are logged.
    virtual Step step() = 0;
    virtual int64_t columnInt(int index) const = 0;
    virtual std::string columnText(int index) const = 0;
    virtual std::vector<char> columnBlob(int index) const = 0;
};

} // namespace server
