// The publisher's tool for content packs:
//   quennor_pack build OUT.pck ROOT [PATH...]     packs ROOT's files (every file under ROOT/data and
//                                                 ROOT/assets when no PATH is given; PATHs are relative
//                                                 to ROOT and lie under data/ or assets/)
//   quennor_pack entry PACK URL PRIVATE_KEY.pem   prints the manifest's pack entry (url, size, sha256,
//                                                 signature) for a platform
//   quennor_pack sign-manifest MANIFEST PRIVATE_KEY.pem
//                                                 writes MANIFEST.sig beside it
// The private key is read from the path given here and never copied anywhere.

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/update/update_pack.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "tools/update_signer.h"

namespace fs = std::filesystem;
using quennor::UpdatePack;
using quennor::tools::UpdateSigner;

namespace {

// Status 2 marks a wrong command line, while a command that was understood but failed returns 1.
int usage() {
    std::cerr << "usage: quennor_pack build OUT.pck ROOT [PATH...]\n"
                 "       quennor_pack entry PACK URL PRIVATE_KEY.pem\n"
                 "       quennor_pack sign-manifest MANIFEST PRIVATE_KEY.pem\n";
    return 2;
}

// Collects the paths, reads every file into memory, then encodes the pack and writes it last. A
// refused path or an unreadable file therefore ends the run before OUT is touched.
int build(const std::string& out, const fs::path& root, std::vector<std::string> paths) {
    if (paths.empty()) {
        for (std::string_view top : UpdatePack::ROOTS) {
            std::error_code ec;
            if (!fs::is_directory(root / top, ec)) {
                // A root that isn't there is skipped, so a folder with only data/ can still be
                // packed.
                continue;
            }
            for (fs::recursive_directory_iterator it(root / top, ec), end; !ec && it != end; it.increment(ec)) {
                if (it->is_regular_file(ec)) {
                    // Pack paths are relative to ROOT with forward slashes: with ROOT "stage", the
                    // file stage/data/version.json becomes data/version.json.
                    paths.push_back(fs::relative(it->path(), root, ec).generic_string());
                }
            }
        }
        // Directory iteration has no set order, so sorting keeps the order of the entries the same
        // from run to run. PATHs given by the caller keep the order they were given in.
        std::sort(paths.begin(), paths.end());
    }
    std::vector<std::pair<std::string, std::string>> entries;
    for (const auto& path : paths) {
        // Checked for walked and given paths alike, and before the file is opened. One refused
        // path fails the whole build instead of being left out.
        if (!UpdatePack::is_allowed_path(path)) {
            std::cerr << "quennor_pack: not a path under data/ or assets/: " << path << "\n";
            return 1;
        }
        auto contents = quennor::files::read_text((root / path).string());
        if (!contents) {
            std::cerr << "quennor_pack: can't read " << (root / path).string() << "\n";
            return 1;
        }
        entries.emplace_back(path, std::move(*contents));
    }
    std::string error;
    auto pack = UpdatePack::write(entries, &error);
    if (!pack) {
        std::cerr << "quennor_pack: " << error << "\n";
        return 1;
    }
    if (!quennor::files::write_atomic(out, *pack)) {
        std::cerr << "quennor_pack: can't write " << out << "\n";
        return 1;
    }
    std::cout << out << ": " << entries.size() << " files, " << pack->size() << " bytes\n";
    return 0;
}

// Prints the reason itself when the key can't be loaded, so callers just return 1 on an empty
// result.
std::optional<UpdateSigner> signer(const std::string& key_path) {
    std::string error;
    auto key = UpdateSigner::from_private_key_file(key_path, &error);
    if (!key) {
        std::cerr << "quennor_pack: " << error << "\n";
    }
    return key;
}

int entry(const std::string& pack_path, const std::string& url, const std::string& key_path) {
    auto pack = quennor::files::read_text(pack_path);
    // The file must parse as a pack before the key is even loaded. The parsed entries are dropped,
    // since the size, digest and signature below are all taken from the raw bytes.
    if (!pack || !UpdatePack::read(*pack)) {
        std::cerr << "quennor_pack: " << pack_path << " is no content pack\n";
        return 1;
    }
    auto key = signer(key_path);
    if (!key) {
        return 1;
    }
    // The ordered type keeps the fields as listed here, where the plain json type would sort them
    // by name. Only this JSON goes to standard output and errors go to standard error, so the
    // output can be redirected straight into a file.
    nlohmann::ordered_json out = {{"url", url},
                                  {"size", pack->size()},
                                  {"sha256", quennor::crypto::digest_hex(quennor::crypto::sha256(*pack))},
                                  {"signature", key->sign_pack(*pack)}};
    std::cout << out.dump(2) << "\n";
    return 0;
}

// Signs the text just as it is read, without parsing it, so the manifest has to be complete, pack
// entries included, before this step.
int sign_manifest(const std::string& manifest_path, const std::string& key_path) {
    auto manifest = quennor::files::read_text(manifest_path);
    if (!manifest) {
        std::cerr << "quennor_pack: can't read " << manifest_path << "\n";
        return 1;
    }
    auto key = signer(key_path);
    if (!key) {
        return 1;
    }
    // The manifest itself stays unchanged: for manifest.json the signature goes to
    // manifest.json.sig, followed by a newline.
    if (!quennor::files::write_atomic(manifest_path + ".sig", key->sign_manifest(*manifest) + "\n")) {
        std::cerr << "quennor_pack: can't write " << manifest_path << ".sig\n";
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() >= 3 && args[0] == "build") {
        // With exactly three arguments the path list is empty, which makes build walk the roots
        // itself.
        return build(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()));
    }
    // This command and the next take an exact number of arguments, so one too many ends in the
    // usage text instead of being ignored.
    if (args.size() == 4 && args[0] == "entry") {
        return entry(args[1], args[2], args[3]);
    }
    if (args.size() == 3 && args[0] == "sign-manifest") {
        return sign_manifest(args[1], args[2]);
    }
    return usage();
}
