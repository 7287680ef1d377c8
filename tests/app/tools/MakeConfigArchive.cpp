// Writes a config archive for the host's download tests:
//     quorv_make_config_archive OUT [--gzip] ENTRY_NAME GUID SOURCE_FILE ...
// Names and GUIDs are written as given (a hostile one too); "-" as the GUID
// writes none.
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/VoArchiveWriter.h"
#include "engine/core/files/VoGzipStream.h"
#include "engine/core/files/VoStream.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::cerr << "usage: quorv_make_config_archive OUT [--gzip] NAME GUID FILE ...\n";
        return 2;
    }
    const std::string out = args.front();
    args.erase(args.begin());
    bool gzip = false;
    if (!args.empty() && args.front() == "--gzip") {
        gzip = true;
        args.erase(args.begin());
    }
    if (args.size() % 3 != 0) {
        std::cerr << "quorv_make_config_archive: entries come in threes (NAME GUID FILE)\n";
        return 2;
    }
    try {
        VoMemoryStream archive;
        VoArchiveWriter writer(archive);
        for (std::size_t i = 0; i < args.size(); i += 3) {
            std::ifstream in(args[i + 2], std::ios::binary);
            if (!in) {
                std::cerr << "quorv_make_config_archive: cannot read " << args[i + 2] << "\n";
                return 2;
            }
            const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            VoMemoryStream source(data);
            const std::optional<std::string> guid =
                args[i + 1] == "-" ? std::nullopt : std::optional<std::string>(args[i + 1]);
            writer.Write(source, static_cast<std::int64_t>(data.size()), args[i], guid);
        }
        std::string bytes = archive.ToString();
        writer.Close();
        if (gzip) {
            VoMemoryStream packed;
            VoGzipOutputStream stream(packed);
            stream.Write(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
            stream.Close();
            bytes = packed.ToString();
        }
        std::ofstream(out, std::ios::binary) << bytes;
    } catch (const std::exception& error) {
        std::cerr << "quorv_make_config_archive: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
