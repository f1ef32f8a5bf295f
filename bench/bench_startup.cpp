// Start-up and memory, the game against the floor: starts the two first-frame
// programs in turn (game, floor, floor, game, ...), times each from just
// before its process is created to its "first-frame" line, and takes the peak
// resident set it reports at that frame.
//
//   bench_startup [--runs=N] [--warmup=N] [--game=PATH] [--floor=PATH]
//
// Needs a display (DISPLAY, or QT_QPA_PLATFORM=offscreen).  The programs'
// own messages are shown only when a start fails.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

struct Sample {
    double seconds = 0;     // wall time to the first frame
    double cpuSeconds = 0;  // user + system time of the whole process
    long peakKiB = 0;
};

std::string ownFolder()
{
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string s(path);
    return s.substr(0, s.rfind('/'));
}

// Where a started program's messages go; shown when a start fails.
std::string messagesFile()
{
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir && *dir ? dir : "/tmp") + "/bench_startup." + std::to_string(getpid()) + ".log";
}

void showMessages(const std::string& file)
{
    FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return;
    char line[512];
    while (std::fgets(line, sizeof line, f)) std::fprintf(stderr, "    %s", line);
    std::fclose(f);
}

// Runs one program to its first frame.  A start that ends without a frame
// is reported with the program's messages and gives ok == false.
Sample runOnce(const std::string& program, bool& ok)
{
    ok = false;
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const std::string messages = messagesFile();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, messages.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
        std::fprintf(stderr, "cannot start %s: %s\n", program.c_str(), std::strerror(rc));
        std::exit(1);
    }

    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos) {
        if (poll(&p, 1, 30000) <= 0) {
            std::fprintf(stderr, "%s showed no frame within 30 s\n", program.c_str());
            kill(pid, SIGKILL);
            break;
        }
        char buffer[256];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    const auto frame = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);

    Sample s;
    s.seconds = std::chrono::duration<double>(frame - start).count();
    s.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    ok = std::sscanf(line.c_str(), "first-frame %ld", &s.peakKiB) == 1;
    if (!ok) {
        if (WIFSIGNALED(status))
            std::fprintf(stderr, "%s ended without a frame, on signal %d; its messages:\n", program.c_str(),
                         WTERMSIG(status));
        else
            std::fprintf(stderr, "%s ended without a frame, exit status %d; its messages:\n", program.c_str(),
                         WEXITSTATUS(status));
        showMessages(messages);
    }
    unlink(messages.c_str());
    return s;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    int runs = 21;
    int warmup = 3;
    std::string game = ownFolder() + "/bench_first_frame_game";
    std::string floor = ownFolder() + "/bench_first_frame_floor";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--runs=", 0) == 0) runs = std::max(1, std::atoi(a.c_str() + 7));
        else if (a.rfind("--warmup=", 0) == 0) warmup = std::max(0, std::atoi(a.c_str() + 9));
        else if (a.rfind("--game=", 0) == 0) game = a.substr(7);
        else if (a.rfind("--floor=", 0) == 0) floor = a.substr(8);
        else {
            std::fprintf(stderr, "usage: %s [--runs=N] [--warmup=N] [--game=PATH] [--floor=PATH]\n", argv[0]);
            return 2;
        }
    }

    // A start that fails is reported and its pair run again, up to a few
    // times: the figures are only ever made of complete pairs.
    int failures = 0;
    auto start = [&](const std::string& program, Sample& sample) {
        bool ok = false;
        sample = runOnce(program, ok);
        if (!ok && ++failures > 3) {
            std::fprintf(stderr, "too many failed starts, giving up\n");
            std::exit(1);
        }
        return ok;
    };

    // Warm-up runs fill the page cache and the font cache for both.
    for (int i = 0; i < warmup; ++i) {
        Sample ignored;
        start(game, ignored);
        start(floor, ignored);
    }

    std::vector<double> gameTime, floorTime, gameCpu, floorCpu, gameMem, floorMem, ratios, cpuRatios;
    for (int i = 0; i < runs; ++i) {
        // Alternate which one goes first, so that neither always follows the other.
        Sample g, f;
        const bool ok = i % 2 == 0 ? start(game, g) && start(floor, f) : start(floor, f) && start(game, g);
        if (!ok) {
            --i;
            continue;
        }
        gameTime.push_back(g.seconds);
        floorTime.push_back(f.seconds);
        gameCpu.push_back(g.cpuSeconds);
        floorCpu.push_back(f.cpuSeconds);
        gameMem.push_back(static_cast<double>(g.peakKiB));
        floorMem.push_back(static_cast<double>(f.peakKiB));
        ratios.push_back(g.seconds / f.seconds);
        cpuRatios.push_back(g.cpuSeconds / f.cpuSeconds);
        std::printf("run %2d: game %7.1f ms (cpu %6.1f ms) %7ld KiB   floor %7.1f ms (cpu %6.1f ms) %7ld KiB\n", i + 1,
                    g.seconds * 1e3, g.cpuSeconds * 1e3, g.peakKiB, f.seconds * 1e3, f.cpuSeconds * 1e3, f.peakKiB);
    }
    if (failures) std::printf("failed starts (their pairs were run again): %d\n", failures);

    // The ratio is the median of the ratios of the pairs: the two runs of a
    // pair see the same load on the machine, neighbouring pairs may not.
    const double gt = median(gameTime), ft = median(floorTime);
    const double gm = median(gameMem), fm = median(floorMem);
    const double ratio = median(ratios);
    const double extraMiB = (gm - fm) / 1024.0;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    std::printf("platform: %s\n", platform && *platform ? platform : "xcb (DISPLAY)");
    std::printf("wall: game %.1f ms, floor %.1f ms, ratio of the medians %.3f, median of the pair ratios %.3f\n",
                gt * 1e3, ft * 1e3, gt / ft, ratio);
    std::printf("cpu (user + system, whole process): game %.1f ms, floor %.1f ms, median of the pair ratios %.3f\n",
                median(gameCpu) * 1e3, median(floorCpu) * 1e3, median(cpuRatios));
    std::printf("ROW|Start-up to first frame|game %.1f ms, floor %.1f ms: %.2f x (median of %d alternated pairs; "
                "CPU time %.2f x)%s|at most 1.10 x floor|%s\n",
                gt * 1e3, ft * 1e3, ratio, runs, median(cpuRatios),
                failures ? "; a start failed, see the log" : "", ratio <= 1.10 ? "met" : "MISSED");
    std::printf("ROW|Memory at first frame (peak RSS)|game %.1f MiB, floor %.1f MiB: %+.2f MiB"
                "|at most floor + 2 MiB|%s\n",
                gm / 1024.0, fm / 1024.0, extraMiB, extraMiB <= 2.0 ? "met" : "MISSED");
    return 0;
}
