// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// UniqueFd: owns one POSIX file descriptor and closes it when it goes.
//
// Close() is for the places where close()'s own result matters (a file written to a drive that
// reports a late write error there); Reset() closes and forgets, for clean-up paths.

#include <utility>

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes and returns close()'s errno, 0 when it succeeded or nothing was open.
    int Close();
    // Closes without looking at the result.
    void Reset();
    // Hands the descriptor over to a new owner (a QFile) and forgets it.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};
