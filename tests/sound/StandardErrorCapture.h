#pragma once

#include <unistd.h>

#include <cstdio>
#include <string>

namespace melvora::testing {

// Everything written to standard error while it lives, by this process and the libraries in it.
class StandardErrorCapture {
public:
    StandardErrorCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = dup(2);
        dup2(fileno(file_), 2);
    }
    ~StandardErrorCapture() {
        Take();
        std::fclose(file_);
    }
    std::string Take() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, 2);
            close(saved_);
            saved_ = -1;
        }
        std::string text;
        std::rewind(file_);
        for (int c; (c = std::fgetc(file_)) != EOF;) text.push_back(static_cast<char>(c));
        return text;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

}  // namespace melvora::testing
