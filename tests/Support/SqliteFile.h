#pragma once
// A plain SQLite connection for tests that build or inspect a database file behind the code under test.
#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivo::test {

class SqliteFile {
public:
    using Row = std::vector<std::optional<std::string>>;

    explicit SqliteFile(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            const std::string message = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
            sqlite3_close(handle_);
            throw std::runtime_error("cannot open " + file.string() + ": " + message);
        }
    }
    ~SqliteFile() { sqlite3_close(handle_); }
    SqliteFile(const SqliteFile&) = delete;
    SqliteFile& operator=(const SqliteFile&) = delete;

    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            const std::string message = error ? error : "unknown error";
            sqlite3_free(error);
            throw std::runtime_error(sql + ": " + message);
        }
    }

    // Every row of the statement, each column as text (blobs as their bytes) or none for NULL.
    std::vector<Row> rows(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            throw std::runtime_error(sql + ": " + sqlite3_errmsg(handle_));
        }
        std::vector<Row> out;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            Row row;
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                if (sqlite3_column_type(statement, column) == SQLITE_NULL) {
                    row.push_back(std::nullopt);
                } else {
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
                    row.push_back(std::string(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, column))));
                }
            }
            out.push_back(std::move(row));
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(handle_));
        return out;
    }

    // The first column of the first row; empty for no row or NULL.
    std::string value(const std::string& sql) {
        const auto all = rows(sql);
        return all.empty() || all.front().empty() ? std::string() : all.front().front().value_or("");
    }

private:
    sqlite3* handle_ = nullptr;
};

} // namespace kivo::test
