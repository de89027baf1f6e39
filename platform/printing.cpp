#include "platform/printing.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/folder_storage.h"

extern char** environ;

namespace tunas {

namespace {

// Runs a program found on PATH with `input` on its standard input; what it writes on its standard
// output goes to `output` when given, else nowhere. Its exit status, or nothing when it could not run.
std::optional<int> run(std::vector<std::string> args, std::span<const uint8_t> input, std::string* output) {
    int in[2], out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0) return std::nullopt;
    if (output && pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]), close(in[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    if (output)
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    if (output) close(out[1]);
    if (spawned != 0) {
        close(in[1]);
        if (output) close(out[0]);
        return std::nullopt;
    }
    // A program that stops reading early must not end the app: the broken pipe is this thread's alone.
    sigset_t pipe_signal, before;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, &before);
    for (size_t done = 0; done < input.size();) {
        const ssize_t n = write(in[1], input.data() + done, input.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    close(in[1]);
    timespec none{};
    while (sigtimedwait(&pipe_signal, nullptr, &none) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (output) {
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || output->size() > 65536) break;
            output->append(buf, size_t(n));
        }
        close(out[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

// tunas-YYYYMMDD-HHMMSS.png, or with -2, -3 ... when that is taken.
std::string free_name(const std::string& folder) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "tunas-%Y%m%d-%H%M%S", &local);
    std::error_code ec;
    for (int n = 1; n < 100; ++n) {
        const std::string name = std::string(stamp) + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
        if (!std::filesystem::exists(std::filesystem::symlink_status(folder + "/" + name, ec))) return name;
    }
    return {};
}

}  // namespace

std::string PrintOutcome::words() const {
    if (printed) return "Gambar dikirim ke printer.";
    if (!saved.empty()) return "Tidak ada printer.#Gambar disimpan di:#" + saved;
    return "Gambar tidak dapat dicetak atau disimpan.";
}

std::string pictures_folder() {
    std::string out;
    if (run({"xdg-user-dir", "PICTURES"}, {}, &out) == 0) {
        while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
        const char* home = std::getenv("HOME");
        // xdg-user-dir answers with the home folder itself when no pictures folder is set.
        if (!out.empty() && out[0] == '/' && out.find('\n') == std::string::npos && !(home && out == home))
            return out;
    }
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/Pictures";
    return {};
}

PrintOutcome print_or_save(std::span<const uint8_t> png) {
    PrintOutcome outcome;
    if (png.empty()) return outcome;
    if (run({"lp", "-t", "Tunas"}, png, nullptr) == 0) {
        outcome.printed = true;
        return outcome;
    }
    const std::string base = pictures_folder();
    if (base.empty()) return outcome;
    const std::string folder = base + "/Tunas";
    const std::string name = free_name(folder);
    FolderStorage pictures(folder, [](const std::string&) {});
    if (!name.empty() && pictures.put(name, png)) outcome.saved = folder + "/" + name;
    return outcome;
}

}  // namespace tunas
