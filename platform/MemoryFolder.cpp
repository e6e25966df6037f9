/*
 * Keeps a folder tree in memory and serves it through the volume interface of the file layer,
 * where it is registered for as long as the MemoryFolder lives. Paths lead to shared nodes that
 * hold the bytes, and an open file holds its node and not its path, so it goes on working after a
 * remove or rename. One lock guards the tables of files and folders and one in each node guards
 * its bytes; the two are never held together.
 */
#include "platform/MemoryFolder.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>

#include "platform/FileVolume.h"
#include "platform/Paths.h"

namespace ce {

namespace {

// Larger files are refused rather than risk the process's memory on a far seek.
constexpr std::size_t kMaxFileSize = std::size_t{1} << 28;

// A file's contents without its name. It is freed when neither the path table nor an open file
// holds it.
struct Node {
    std::mutex lock;
    std::vector<std::uint8_t> bytes;
};

// Gives /a for /a/b, and / both for /a and for / itself.
std::string parentOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

class MemoryFile final : public files::OpenFile {
public:
    MemoryFile(std::shared_ptr<Node> node, const void* volume) : node_(std::move(node)), volume_(volume) {}

    // The node's address tells files apart, and holding the node keeps that address from being
    // reused. entry() builds its key the same way.
    files::FileKey key() const override {
        return files::FileKey{volume_, reinterpret_cast<std::uintptr_t>(node_.get()), 0};
    }

    bool read(void* out, DWORD n, DWORD& got) override {
        std::lock_guard<std::mutex> guard(node_->lock);
        std::size_t size = node_->bytes.size();
        // A position at or past the end reads 0 bytes and still succeeds; testing it first keeps
        // the subtraction from wrapping. With 10 bytes, position 8 and `n` 5, `k` is 2.
        std::size_t k = position_ >= size ? 0 : std::min<std::size_t>(n, size - position_);
        if (k > 0) std::memcpy(out, node_->bytes.data() + position_, k);
        position_ += k;
        got = static_cast<DWORD>(k);
        return true;
    }

    bool write(const void* in, DWORD n, DWORD& written) override {
        written = 0;
        if (n == 0) return true;
        std::lock_guard<std::mutex> guard(node_->lock);
        // Written as a subtraction so that position plus `n` cannot wrap. A refused write changes
        // neither bytes nor position.
        if (position_ > kMaxFileSize || n > kMaxFileSize - position_) return false;
        // A write past the end fills the gap with zeros, as on the disk.
        if (node_->bytes.size() < position_ + n) node_->bytes.resize(position_ + n);
        std::memcpy(node_->bytes.data() + position_, in, n);
        position_ += n;
        written = n;
        return true;
    }

    std::int64_t seek(std::int64_t move, int whence) override {
        std::lock_guard<std::mutex> guard(node_->lock);
        std::int64_t base = whence == 0 ? 0
                            : whence == 1 ? static_cast<std::int64_t>(position_)
                                          : static_cast<std::int64_t>(node_->bytes.size());
        // Overflow is ruled out before the sum is made. A negative move needs no such test, as
        // `base` is never below 0. On failure the position stays.
        if ((move > 0 && base > INT64_MAX - move) || base + move < 0) return -1;
        position_ = static_cast<std::size_t>(base + move);
        return base + move;
    }

    std::int64_t size() override {
        std::lock_guard<std::mutex> guard(node_->lock);
        return static_cast<std::int64_t>(node_->bytes.size());
    }

    // Empties the file but leaves the position, so a later write at position 5 puts five zeros
    // before its bytes.
    bool truncate() override {
        std::lock_guard<std::mutex> guard(node_->lock);
        node_->bytes.clear();
        return true;
    }

    bool sync() override { return true; }

private:
    std::shared_ptr<Node> node_;
    const void* volume_;
    std::size_t position_ = 0;
};

}  // namespace

class MemoryFolder::Volume final : public files::Volume {
public:
    // The root counts as a folder from the start, so files can be created directly under it.
    explicit Volume(std::string root) : root_(std::move(root)) { folders_.insert(root_); }

    std::unique_ptr<files::OpenFile> open(const std::string& path, const files::OpenMode& mode) override {
        std::string at = files::normalPath(path);
        std::lock_guard<std::mutex> guard(lock_);
        auto found = files_.find(at);
        if (found == files_.end()) {
            // Unlike put(), this makes no folders: the parent has to exist, and the path must not
            // be a folder itself.
            if (!mode.create || folders_.count(at) != 0 || folders_.count(parentOf(at)) == 0) return nullptr;
            found = files_.emplace(at, std::make_shared<Node>()).first;
        } else if (mode.create && mode.exclusive) {
            return nullptr;
        }
        return std::make_unique<MemoryFile>(found->second, this);
    }

    files::Entry entry(const std::string& path, files::FileKey* key) override {
        std::string at = files::normalPath(path);
        std::lock_guard<std::mutex> guard(lock_);
        if (folders_.count(at) != 0) return files::Entry::Folder;
        auto found = files_.find(at);
        if (found == files_.end()) return files::Entry::None;
        // The key is written for files only; for a folder or nothing it stays as the caller left
        // it.
        if (key != nullptr) *key = files::FileKey{this, reinterpret_cast<std::uintptr_t>(found->second.get()), 0};
        return files::Entry::File;
    }

    bool remove(const std::string& path) override {
        std::lock_guard<std::mutex> guard(lock_);
        return files_.erase(files::normalPath(path)) != 0;
    }

    bool rename(const std::string& from, const std::string& to) override {
        std::string source = files::normalPath(from);
        std::string target = files::normalPath(to);
        std::lock_guard<std::mutex> guard(lock_);
        auto found = files_.find(source);
        if (found == files_.end() || folders_.count(target) != 0 || folders_.count(parentOf(target)) == 0) return false;
        if (source == target) return true;
        std::shared_ptr<Node> node = found->second;
        files_.erase(found);
        // A file already at the target is replaced, while those who have it open keep its old
        // node.
        files_[target] = std::move(node);
        return true;
    }

    // There is nothing to write out, so the answer only says whether the folder exists.
    bool syncFolder(const std::string& folder) override {
        std::lock_guard<std::mutex> guard(lock_);
        return folders_.count(files::normalPath(folder)) != 0;
    }

    std::string full(const std::string& name) const { return files::normalPath(root_ + "/" + name); }

    void put(const std::string& name, const void* bytes, std::size_t size) {
        std::string at = full(name);
        // A fresh node each time, filled before the lock is taken. Files opened earlier keep
        // seeing the old bytes.
        auto node = std::make_shared<Node>();
        if (size > 0) node->bytes.assign(static_cast<const std::uint8_t*>(bytes), static_cast<const std::uint8_t*>(bytes) + size);
        std::lock_guard<std::mutex> guard(lock_);
        addFolders(parentOf(at));
        files_[at] = std::move(node);
    }

    bool get(const std::string& name, std::vector<std::uint8_t>& bytes) {
        std::shared_ptr<Node> node;
        {
            std::lock_guard<std::mutex> guard(lock_);
            auto found = files_.find(full(name));
            if (found == files_.end()) return false;
            // Holding the node keeps it alive if the file is removed once the volume's lock is let
            // go, and the copy then needs only the node's lock.
            node = found->second;
        }
        std::lock_guard<std::mutex> guard(node->lock);
        bytes = node->bytes;
        return true;
    }

    bool exists(const std::string& name) {
        std::string at = full(name);
        std::lock_guard<std::mutex> guard(lock_);
        return files_.count(at) != 0 || folders_.count(at) != 0;
    }

    void makeFolder(const std::string& name) {
        std::lock_guard<std::mutex> guard(lock_);
        addFolders(full(name));
    }

    std::vector<std::string> names() {
        std::lock_guard<std::mutex> guard(lock_);
        std::vector<std::string> out;
        // Cuts off the root and its slash: under /game, /game/save/a gives save/a. The root / is
        // itself the slash, so there only one character goes. The map yields the names sorted by
        // path.
        for (const auto& [path, node] : files_) out.push_back(path.substr(root_ == "/" ? 1 : root_.size() + 1));
        return out;
    }

private:
    // The folder and every folder between it and the root; nothing outside the root.
    void addFolders(const std::string& folder) {
        // Call with `lock_` held. The climb stops at the first folder already known, since its
        // parents were added with it: with only the root /g known, /g/a/b adds /g/a/b and /g/a and
        // ends at /g.
        for (std::string at = folder; files::isInside(at, root_) && folders_.insert(at).second; at = parentOf(at)) {
        }
    }

    std::mutex lock_;
    const std::string root_;
    std::map<std::string, std::shared_ptr<Node>> files_;
    std::set<std::string> folders_;
};

MemoryFolder::MemoryFolder(const std::string& folder) : path_(files::normalPath(folder)) {
    if (path_.empty() || path_.front() != '/') throw std::invalid_argument("a memory folder needs an absolute path");
    volume_ = std::make_shared<Volume>(path_);
    files::setMemoryVolume(path_, volume_);
}

MemoryFolder::~MemoryFolder() { files::setMemoryVolume(std::string(), nullptr); }

std::u16string MemoryFolder::devicePath() const { return fromUtf8(path_); }

void MemoryFolder::put(const std::string& name, const void* bytes, std::size_t size) { volume_->put(name, bytes, size); }

bool MemoryFolder::get(const std::string& name, std::vector<std::uint8_t>& bytes) const { return volume_->get(name, bytes); }

bool MemoryFolder::exists(const std::string& name) const { return volume_->exists(name); }

void MemoryFolder::makeFolder(const std::string& name) { volume_->makeFolder(name); }

// The volume's remove() takes a full path, unlike its calls used above, which take a name under
// the root.
void MemoryFolder::remove(const std::string& name) { volume_->remove(volume_->full(name)); }

std::vector<std::string> MemoryFolder::files() const { return volume_->names(); }

}  // namespace ce
