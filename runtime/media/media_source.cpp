/*
 * Gives a media file's bytes, at any offset, either from a local file or from a span of memory the
 * caller keeps alive. FileSource reads by offset with pread on a descriptor of its own. Before a
 * read that reaches past the size it last saw, it asks fstat for the size again, so bytes a writer
 * has added since are read too. It finds where written data resumes after a hole with SEEK_DATA.
 * MemorySource copies straight from the span. Both factories return null for empty input.
 */
#include "media/media_source.h"

#include <zimo/file_name_text.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

namespace zimo::media {

namespace {

// The file a path names, by the exact bytes of its name (see file_name_text.h); empty for
// a name that holds a NUL, which no file has.
std::filesystem::path localFile(const QString& path) {
    const QByteArray name = fileNameBytes(path);
    // An empty path comes back, which openFile refuses before touching the file system.
    if (name.isEmpty() || name.contains('\0')) return {};
    return std::filesystem::path(std::string(name.constData(), std::size_t(name.size())));
}

class FileSource final : public MediaSource {
public:
    FileSource(const std::filesystem::path& file, std::int64_t size)
        : fd_(::open(file.c_str(), O_RDONLY | O_CLOEXEC)), size_(size) {}
    ~FileSource() override {
        if (fd_ >= 0) ::close(fd_);
    }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;
    bool isOpen() const { return fd_ >= 0; }

    std::int64_t size() const override { return size_; }
    std::int64_t refreshSize() override {
        struct stat st {};
        // The size is taken only from a regular file; on a failed fstat or any other kind of file,
        // the last size seen stays.
        if (::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) size_ = st.st_size;
        return size_;
    }
    bool writtenWithin(double seconds) const override {
        struct stat st {};
        timespec now{};
        if (::fstat(fd_, &st) != 0 || ::clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
        // The nanosecond part may be negative: modified at 9.9 s and now 10.2 s gives 1 + (-0.7) =
        // 0.3 seconds.
        const double ago = static_cast<double>(now.tv_sec - st.st_mtim.tv_sec) +
                           static_cast<double>(now.tv_nsec - st.st_mtim.tv_nsec) / 1e9;
        return ago < seconds; // a time ahead of the clock counts as just now
    }
    std::int64_t readAt(std::int64_t offset, std::uint8_t* out, std::int64_t n) override {
        if (offset < 0 || n < 0) return -1;
        // Looks again only when the known size cuts the read short, so reads well inside the file
        // cost no fstat.
        if (n > size_ - offset) refreshSize();
        if (offset >= size_) return 0;
        const auto count = static_cast<std::size_t>(std::min(n, size_ - offset));
        for (;;) {
            // A short count is returned as is; only a read interrupted by a signal is tried again.
            const ssize_t r = ::pread(fd_, out, count, static_cast<off_t>(offset));
            if (r >= 0) return r;
            if (errno != EINTR) return -1;
        }
    }
    std::int64_t dataFrom(std::int64_t offset) override {
        if (offset >= size_) return size_;
        const off_t at = ::lseek(fd_, static_cast<off_t>(offset), SEEK_DATA);
        // Keeps the answer between offset and the size last seen, even when the file has grown
        // past it since.
        if (at >= 0) return std::clamp<std::int64_t>(at, offset, size_);
        return errno == ENXIO ? size_ : offset; // nothing but a hole to the end; or not known
    }

private:
    int fd_;
    std::int64_t size_;
};

class MemorySource final : public MediaSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::int64_t size() const override { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t readAt(std::int64_t offset, std::uint8_t* out, std::int64_t n) override {
        if (offset < 0 || n < 0) return -1;
        if (offset >= size()) return 0;
        const std::int64_t count = std::min(n, size() - offset);
        std::memcpy(out, bytes_.data() + offset, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::span<const std::uint8_t> bytes_;
};

} // namespace

std::unique_ptr<MediaSource> MediaSource::openFile(const QString& path) {
    const std::filesystem::path file = localFile(path);
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return nullptr;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size == 0) return nullptr;
    auto source = std::make_unique<FileSource>(file, static_cast<std::int64_t>(size));
    // A descriptor that failed to open gives null, not a source whose reads all fail.
    return source->isOpen() ? std::move(source) : nullptr;
}

std::unique_ptr<MediaSource> MediaSource::fromMemory(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    return std::make_unique<MemorySource>(bytes);
}

} // namespace zimo::media
