// Where the program finds its data and writes its files: beside the program in
// a build tree or portable copy, share/veltra and the XDG directories when it
// is installed where the user cannot write.
//
// Each case runs in a child process: it changes the environment and the
// current directory, and as root it drops to an ordinary user, for whom a
// directory of mode 0555 is really read-only (root may write anywhere).
#include "link/ComIni.h"
#include "link/ProgramDirectory.h"
#include "link/SerialPortMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;

std::string readWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// An installed tree (prefix/bin read-only, prefix/share/veltra with the data),
// a portable copy (data beside the program, writable), and writable homes.
class FileLocation : public testing::Test {
protected:
    FileLocation() {
        std::string pattern = (fs::temp_directory_path() / "veltra-files-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        root = pattern;
        fs::create_directories(root / "usr/bin");
        fs::create_directories(root / "usr/share/veltra");
        std::ofstream(root / "usr/share/veltra/models.catalogue") << "# catalogue\n";
        fs::create_directories(root / "portable");
        std::ofstream(root / "portable/models.catalogue") << "# catalogue\n";
        for (const char* dir : {"home", "xdg-config", "xdg-cache", "work", "readonly-work"})
            fs::create_directories(root / dir);
        // The child may run as another user: it must reach everything, write the
        // homes and the work directory, and not write the installed bin/.
        for (const char* dir : {"", "usr", "usr/share", "usr/share/veltra", "portable"})
            fs::permissions(root / dir, fs::perms(0755));
        for (const char* dir : {"home", "xdg-config", "xdg-cache", "work", "portable"})
            fs::permissions(root / dir, fs::perms(0777));
        fs::permissions(root / "usr/bin", fs::perms(0555));
        fs::permissions(root / "readonly-work", fs::perms(0555));
    }
    ~FileLocation() override {
        fs::permissions(root / "usr/bin", fs::perms(0755));
        fs::permissions(root / "readonly-work", fs::perms(0755));
        fs::remove_all(root);
    }

    // Runs `body` in a child process with HOME set to root/home, the XDG
    // variables given (empty: unset) and `cwd` current; returns what it wrote
    // to the pipe, or the reason it failed.
    std::string inChild(const std::string& cwd, const std::string& xdgConfig, const std::string& xdgCache,
                        const std::function<std::string()>& body) {
        int pipeEnds[2];
        if (::pipe(pipeEnds) != 0)
            return "pipe failed";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeEnds[0]);
            std::string out;
            if (::geteuid() == 0 && (::setgid(NOBODY) != 0 || ::setuid(NOBODY) != 0))
                out = "could not drop root";
            ::setenv("HOME", (root / "home").c_str(), 1);
            xdgConfig.empty() ? ::unsetenv("XDG_CONFIG_HOME")
                              : ::setenv("XDG_CONFIG_HOME", xdgConfig.c_str(), 1);
            xdgCache.empty() ? ::unsetenv("XDG_CACHE_HOME") : ::setenv("XDG_CACHE_HOME", xdgCache.c_str(), 1);
            if (out.empty() && ::chdir(cwd.c_str()) != 0)
                out = "chdir failed";
            if (out.empty())
                out = body();
            [[maybe_unused]] const auto written = ::write(pipeEnds[1], out.data(), out.size());
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        std::string out;
        char buffer[512];
        for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        ::close(pipeEnds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? out : "child crashed";
    }

    std::string path(const char* relative) const { return (root / relative).string(); }

    fs::path root;
};

// Which directory each file lands in, for the layouts a technician meets.
TEST_F(FileLocation, WritableFilesFollowThePrecedenceOfTheLayout) {
    struct Case {
        const char* name;
        const char* program;   // relative to the tree
        const char* cwd;       // relative to the tree
        const char* xdgConfig; // "" = unset; "relative" = an invalid relative value
        const char* xdgCache;
        const char* config; // expected, relative to the tree
        const char* data;
        const char* recentFiles; // "Veltra.ini" = relative to the current directory
        const char* report;      // "display.txt" = relative to the current directory
    };
    const Case cases[] = {
        {"portable copy keeps everything beside the program", "portable", "work", "xdg-config", "xdg-cache",
         "portable", "portable", "Veltra.ini", "display.txt"},
        {"installed: the XDG variables decide", "usr/bin", "work", "xdg-config", "xdg-cache",
         "xdg-config/veltra", "usr/share/veltra", "xdg-config/veltra/Veltra.ini", "display.txt"},
        {"installed without XDG variables: under the home directory", "usr/bin", "readonly-work", "", "",
         "home/.config/veltra", "usr/share/veltra", "home/.config/veltra/Veltra.ini",
         "home/.cache/veltra/display.txt"},
        {"relative XDG values are ignored", "usr/bin", "readonly-work", "relative", "relative",
         "home/.config/veltra", "usr/share/veltra", "home/.config/veltra/Veltra.ini",
         "home/.cache/veltra/display.txt"},
        {"read-only current directory: the report goes to the cache", "usr/bin", "readonly-work",
         "xdg-config", "xdg-cache", "xdg-config/veltra", "usr/share/veltra", "xdg-config/veltra/Veltra.ini",
         "xdg-cache/veltra/display.txt"},
    };
    const auto xdg = [this](const char* value) {
        return std::string(value) == "relative" ? std::string("some/dir")
               : *value                         ? path(value)
                                                : std::string();
    };
    const auto expected = [this](const char* value) {
        const std::string v = value;
        return v == "Veltra.ini" || v == "display.txt" ? v : path(value);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string program = path(c.program);
        const std::string got = inChild(path(c.cwd), xdg(c.xdgConfig), xdg(c.xdgCache), [&] {
            setProgramDirectory(program);
            return configDirectory() + "|" + dataDirectory() + "|" + recentFilesPath("Veltra.ini").string() +
                   "|" + writableWorkingFile("display.txt").string();
        });
        EXPECT_EQ(got, expected(c.config) + "|" + expected(c.data) + "|" + expected(c.recentFiles) + "|" +
                           expected(c.report));
    }
}

TEST_F(FileLocation, InstalledProgramWritesComIniAndPortMapIntoANewPrivateConfigDirectory) {
    const std::string program = path("usr/bin");
    const std::string got = inChild(path("work"), "", "", [&] {
        setProgramDirectory(program);
        SerialPortMap map;
        map[3] = "/dev/ttyUSB0";
        if (!writeComIni(3) || !writeSerialPortMap(serialPortMapPath(), map))
            return std::string("write failed");
        return std::to_string(readComIni()) + "|" + comDevicePath(3);
    });
    EXPECT_EQ(got, "3|/dev/ttyUSB0");
    const fs::path config = root / "home/.config/veltra";
    EXPECT_EQ(readWhole(config / "com.ini"), "COM Port Id :3\n ");
    EXPECT_TRUE(fs::exists(config / "serialports.ini"));
    EXPECT_EQ(fs::status(config).permissions() & fs::perms::all, fs::perms(0700));
    EXPECT_FALSE(fs::exists(root / "usr/bin/com.ini"));
}

TEST_F(FileLocation, AbsoluteReportPathIsKeptAndTheManualLiesInShareVeltra) {
    const std::string program = path("usr/bin");
    const std::string got = inChild(path("readonly-work"), "", "", [&] {
        setProgramDirectory(program);
        return writableWorkingFile("/some/where/display.txt").string() + "|" + manualDirectory();
    });
    EXPECT_EQ(got, "/some/where/display.txt|" + path("usr/share/veltra/manual"));
}

// Backups are the technician's data: under the XDG data directory even for
// a portable copy, created private when missing.
TEST_F(FileLocation, BackupsLieUnderTheXdgDataDirectoryForEveryLayout) {
    struct Case {
        const char* program;
        const char* xdgData; // "" = unset
        const char* expected;
    };
    const Case cases[] = {
        {"portable", "xdg-data", "xdg-data/veltra/backups"},
        {"usr/bin", "xdg-data", "xdg-data/veltra/backups"},
        {"usr/bin", "", "home/.local/share/veltra/backups"},
    };
    fs::create_directories(root / "xdg-data");
    fs::permissions(root / "xdg-data", fs::perms(0777));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " / " + c.xdgData);
        const std::string program = path(c.program);
        const std::string xdgData = *c.xdgData ? path(c.xdgData) : std::string();
        const std::string got = inChild(path("work"), "", "", [&] {
            xdgData.empty() ? ::unsetenv("XDG_DATA_HOME") : ::setenv("XDG_DATA_HOME", xdgData.c_str(), 1);
            setProgramDirectory(program);
            return backupDirectory();
        });
        EXPECT_EQ(got, path(c.expected));
        EXPECT_TRUE(fs::is_directory(path(c.expected)));
    }
    EXPECT_EQ(fs::status(root / "home/.local/share/veltra/backups").permissions() & fs::perms::all,
              fs::perms(0700));
}

} // namespace
