// Programs that the reliability tests start, feed nothing and read back.
#pragma once
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Testing {

// Starts `argv` with its standard output into `stdoutFd` and its standard error into
// `stderrFd` (-1: this process's own), and `env` ("NAME=value") added when given.
inline pid_t Spawn(const std::vector<std::string>& argv, int stdoutFd = -1, int stderrFd = -1,
                   const char* env = nullptr) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (stdoutFd >= 0) dup2(stdoutFd, STDOUT_FILENO);
        if (stderrFd >= 0) dup2(stderrFd, STDERR_FILENO);
        if (env) putenv(const_cast<char*>(env));
        execv(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Everything until the other end closes, then closes this end.
inline std::string ReadToEnd(int fd) {
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) all.append(buffer, n);
    close(fd);
    return all;
}

}  // namespace Testing
