// Small helpers shared by the content compiler tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "util/ContentError.h"
#include "zx_paths.h"

namespace zxc::test {

// The message of the ContentError `fn` throws, or "" (and a test failure) when it throws none.
inline std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const ContentError& e) {
        return e.what();
    }
    ADD_FAILURE() << "expected a ContentError";
    return "";
}

inline std::string assetDir() {
    const char* env = std::getenv("ZX_ASSET_DIR");
    return env ? env : ZX_DEFAULT_ASSET_DIR;
}

inline std::string contentDir() {
    return std::string(ZX_SOURCE_DIR) + "/content";
}

// A fresh folder under the system temp folder, removed when the object goes.
class TempDir {
public:
    TempDir() {
        path_ = std::filesystem::temp_directory_path() /
                ("zxc-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zxc::test
