// The compiled campaign pack (the asset folder the build makes), loaded once for all its checks.
#pragma once

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "zarnex/data/ZarnexData.h"

namespace contentdata {

// The registry over the built asset folder, with every stage script the stage table names.
struct ContentPack {
    ZarnexData* data = nullptr;
    bool loaded = false;
    std::string loadError;
    std::vector<std::string> logWarnings;                     // log lines of the load that report a warning or an error
    std::map<std::string, zx::RefList<EnemyAction>> scripts;  // by scriptName
    std::map<std::string, std::string> scriptErrors;

    static const ContentPack& get();
};

// Gathers findings as "<file> record <n> <field>: <what>" so a failing check names all of them.
class Findings {
public:
    template <typename... Parts>
    void add(const std::string& file, int record, const std::string& field, const Parts&... what) {
        std::ostringstream line;
        line << file << " record " << record << " " << field << ": ";
        (line << ... << what);
        lines_.push_back(line.str());
    }
    bool empty() const { return lines_.empty(); }
    std::string text() const {
        std::string all;
        for (const auto& l : lines_) all += "  " + l + "\n";
        return all;
    }

private:
    std::vector<std::string> lines_;
};

}  // namespace contentdata
