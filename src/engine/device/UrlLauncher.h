#pragma once
// Starts the desktop's opener for a checked web address: `program` (found on PATH when it has
// no slash) runs with the address as its one argument, through posix_spawn, never a shell. The
// child is reaped in the background so no zombie is left.
#include <string>

class UrlLauncher {
public:
    // False with `error` set when the program could not be started.
    static bool Launch(const std::string& program, const std::string& url, std::string& error);
};
