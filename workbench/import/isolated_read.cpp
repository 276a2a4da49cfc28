/*
 * Forks a child that runs Assimp on a model file, and rebuilds the scene in the parent from the
 * bytes that come back through a pipe. The child's message is a tag, then either a reason or the
 * assbin blob followed by metadata, extras and the list of opened files; a second pipe carries its
 * standard error. The put functions and their get counterparts form one unversioned format, so a
 * field added, dropped or moved on one side needs the same change at the same place on the other.
 * The parent drains both pipes, ends and reaps the child, judges how it ended, and then decodes.
 */
#include "workbench/import/isolated_read.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include <assimp/DefaultIOSystem.h>
#include <assimp/Exporter.hpp>

#include "workbench/import/model_import.h"

namespace workbench::import {

namespace {

// The child's message: 'E' and Assimp's reason, or 'S', the assbin size (8 bytes), the assbin
// bytes, the scene metadata and the extras (putExtras).
constexpr char kFailed = 'E';
constexpr char kScene = 'S';

// Metadata nests only a few levels in any real file; deeper entries are left out.
constexpr int kMaxMetadataDepth = 8;
// Morph targets of one mesh or channels of one animation; far more than any real file has.
constexpr std::uint32_t kMaxStandIns = 1u << 16;

// Copies the value's bytes as they lie in memory. That works because both ends are the same
// program image after a fork, so sizes, padding and byte order agree. T must be a plain value
// without pointers, since an address from the child means nothing in the parent.
template <typename T> void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// The length goes first and no terminator follows, so the reader knows how far to go and text with
// embedded zero bytes survives.
void putText(std::string& out, const char* text, std::uint32_t length) {
    put(out, length);
    out.append(text, length);
}

// Writes the entry count, then for each entry its key, a type byte and the value. An int32 entry
// with the key "ab" takes 4 + 2 + 1 + 4 = 11 bytes. Nested metadata recurses into its parent's
// value with the same layout.
void putMetadata(std::string& out, const aiMetadata& m, int depth) {
    // The entries are gathered apart because the count precedes them and is known only at the end:
    // skipped entries make it smaller than mNumProperties.
    std::string entries;
    std::uint32_t count = 0;
    for (unsigned i = 0; i < m.mNumProperties; ++i) {
        const aiMetadataEntry& e = m.mValues[i];
        // At depth 8 nested entries are dropped here, so the deepest block written has depth 8,
        // which is the deepest that getMetadata accepts. Both sides must keep using the same
        // limit.
        if (!e.mData || (e.mType == AI_AIMETADATA && depth >= kMaxMetadataDepth))
            continue;
        std::string value;
        switch (e.mType) {
        case AI_BOOL:
            put(value, static_cast<std::uint8_t>(*static_cast<const bool*>(e.mData)));
            break;
        case AI_INT32:
            put(value, *static_cast<const std::int32_t*>(e.mData));
            break;
        case AI_UINT64:
            put(value, *static_cast<const std::uint64_t*>(e.mData));
            break;
        case AI_FLOAT:
            put(value, *static_cast<const float*>(e.mData));
            break;
        case AI_DOUBLE:
            put(value, *static_cast<const double*>(e.mData));
            break;
        case AI_AISTRING: {
            const auto* s = static_cast<const aiString*>(e.mData);
            putText(value, s->data, s->length);
            break;
        }
        case AI_AIVECTOR3D:
            put(value, *static_cast<const aiVector3D*>(e.mData));
            break;
        case AI_AIMETADATA:
            putMetadata(value, *static_cast<const aiMetadata*>(e.mData), depth + 1);
            break;
        default:
            // This continues the for loop, not the switch: an entry of a type without a case is
            // neither written nor counted. A type added here needs its case in getMetadata too,
            // which throws on types it does not know.
            continue;
        }
        putText(entries, m.mKeys[i].data, m.mKeys[i].length);
        put(entries, static_cast<std::uint8_t>(e.mType));
        entries += value;
        ++count;
    }
    put(out, count);
    out += entries;
}

// Reads the child's bytes; any inconsistency throws, since the bytes come from a process that
// was reading a damaged file.
class Bytes {
public:
    // Keeps a reference, so the string must outlive the reader, and so must the pointers that
    // take() returns. `at` must not exceed the size of the data, or the subtraction in take() and
    // left() would wrap around.
    Bytes(const std::string& data, std::size_t at) : data_(data), at_(at) {}

    // Copies instead of casting the pointer because values follow each other without padding and
    // may start at an unaligned address.
    template <typename T> T get() {
        T value;
        std::memcpy(&value, take(sizeof value), sizeof value);
        return value;
    }
    std::string text() {
        const auto length = get<std::uint32_t>();
        return std::string(take(length), length);
    }
    const char* take(std::size_t n) {
        // Compares with what is left instead of computing at_ + n, which a huge length from the
        // stream could overflow. Since at_ moves only after this check, it never passes the end.
        if (n > data_.size() - at_)
            throw std::runtime_error("the reading process sent back a truncated scene");
        const char* p = data_.data() + at_;
        at_ += n;
        return p;
    }
    std::size_t left() const { return data_.size() - at_; }

private:
    const std::string& data_;
    std::size_t at_;
};

// Mirrors putMetadata entry by entry. The caller owns the result, which is null for a count of
// zero; both callers allow for that.
aiMetadata* getMetadata(Bytes& in, int depth) {
    if (depth > kMaxMetadataDepth)
        throw std::runtime_error("the reading process sent back metadata nested too deep");
    const auto count = in.get<std::uint32_t>();
    // Each entry takes at least 9 bytes: no count can claim more entries than bytes are left.
    if (count > in.left() / 9)
        throw std::runtime_error("the reading process sent back a truncated scene");
    // Held by a unique_ptr while the entries are read, because any of the reads below can throw on
    // short data.
    std::unique_ptr<aiMetadata> m(aiMetadata::Alloc(count));
    for (unsigned i = 0; i < count; ++i) {
        const std::string key = in.text();
        switch (in.get<std::uint8_t>()) {
        case AI_BOOL:
            m->Set(i, key, in.get<std::uint8_t>() != 0);
            break;
        case AI_INT32:
            m->Set(i, key, in.get<std::int32_t>());
            break;
        case AI_UINT64:
            m->Set(i, key, in.get<std::uint64_t>());
            break;
        case AI_FLOAT:
            m->Set(i, key, in.get<float>());
            break;
        case AI_DOUBLE:
            m->Set(i, key, in.get<double>());
            break;
        case AI_AISTRING:
            m->Set(i, key, aiString(in.text()));
            break;
        case AI_AIVECTOR3D:
            m->Set(i, key, in.get<aiVector3D>());
            break;
        case AI_AIMETADATA: {
            // Assimp gives no metadata for no entries, where a nested entry needs one.
            std::unique_ptr<aiMetadata> inner(getMetadata(in, depth + 1));
            m->Set(i, key, inner ? *inner : aiMetadata());
            break;
        }
        default:
            // The stream holds no size for a value, so an unknown type cannot be skipped: the
            // start of the next entry would be unknown.
            throw std::runtime_error("the reading process sent back metadata of an unknown type");
        }
    }
    return m.release();
}

// What assbin leaves out of the parts of a scene that the import reads: the names of meshes,
// the frames and sizes of lights, the width of orthographic cameras, the file names of embedded
// textures, and how many morph targets meshes and animations have (the import skips them with a
// warning that counts them, so only the counts travel).
void putExtras(std::string& out, const aiScene& scene) {
    // The counts of meshes, lights, cameras, textures and animations are sent although assbin
    // carries those lists as well. getExtras compares them with the scene it decoded, so that each
    // name or frame lands on the item it was taken from.
    put(out, std::uint32_t{scene.mNumMeshes});
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        putText(out, scene.mMeshes[i]->mName.data, scene.mMeshes[i]->mName.length);
    put(out, std::uint32_t{scene.mNumLights});
    for (unsigned i = 0; i < scene.mNumLights; ++i) {
        const aiLight& l = *scene.mLights[i];
        put(out, l.mPosition);
        put(out, l.mDirection);
        put(out, l.mUp);
        put(out, l.mSize);
    }
    put(out, std::uint32_t{scene.mNumCameras});
    for (unsigned i = 0; i < scene.mNumCameras; ++i)
        put(out, scene.mCameras[i]->mOrthographicWidth);
    put(out, std::uint32_t{scene.mNumTextures});
    for (unsigned i = 0; i < scene.mNumTextures; ++i)
        putText(out, scene.mTextures[i]->mFilename.data, scene.mTextures[i]->mFilename.length);
    // No count of meshes precedes this list, as the one at the top of the extras already covers
    // it. It comes after the textures, and getExtras reads it at that same place.
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        put(out, std::uint32_t{scene.mMeshes[i]->mNumAnimMeshes});
    put(out, std::uint32_t{scene.mNumAnimations});
    for (unsigned i = 0; i < scene.mNumAnimations; ++i) {
        put(out, std::uint32_t{scene.mAnimations[i]->mNumMeshChannels});
        put(out, std::uint32_t{scene.mAnimations[i]->mNumMorphMeshChannels});
    }
}

// Empty stand-ins for the morph data assbin drops, so that the import counts what the file had.
template <typename T> void standIns(unsigned& count, T**& items, std::uint32_t wanted) {
    // A list that assbin did bring over is left alone. The wanted number has been taken from the
    // stream by the caller by then, so returning early does not shift the reads that follow.
    if (count != 0 || wanted == 0)
        return;
    // Checked before the allocation, so a damaged count cannot ask for a huge array. The limit of
    // 65536 applies to each list by itself.
    if (wanted > kMaxStandIns)
        throw std::runtime_error("the reading process sent back more morph targets than a file can hold");
    items = new T*[wanted];
    for (std::uint32_t i = 0; i < wanted; ++i)
        items[i] = new T();
    // Set last, so the scene never shows a count whose pointers are not all filled in. From here
    // on the mesh or animation owns the array and its items, and its destructor frees them.
    count = wanted;
}

// Reads in exactly the order of putExtras and overwrites the fields in place, so the scene must
// already hold its meshes, lights, cameras, textures and animations.
void getExtras(Bytes& in, aiScene& scene) {
    // The loops below run over the decoded scene's own counts. A differing count in the stream
    // would shift every later read, so it ends the import of this file instead.
    auto count = [&](unsigned expected) {
        if (in.get<std::uint32_t>() != expected)
            throw std::runtime_error("the reading process sent back a scene that does not add up");
    };
    count(scene.mNumMeshes);
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        scene.mMeshes[i]->mName = aiString(in.text());
    count(scene.mNumLights);
    for (unsigned i = 0; i < scene.mNumLights; ++i) {
        aiLight& l = *scene.mLights[i];
        l.mPosition = in.get<aiVector3D>();
        l.mDirection = in.get<aiVector3D>();
        l.mUp = in.get<aiVector3D>();
        l.mSize = in.get<aiVector2D>();
    }
    count(scene.mNumCameras);
    for (unsigned i = 0; i < scene.mNumCameras; ++i)
        scene.mCameras[i]->mOrthographicWidth = in.get<float>();
    count(scene.mNumTextures);
    for (unsigned i = 0; i < scene.mNumTextures; ++i)
        scene.mTextures[i]->mFilename = aiString(in.text());
    for (unsigned i = 0; i < scene.mNumMeshes; ++i)
        standIns(scene.mMeshes[i]->mNumAnimMeshes, scene.mMeshes[i]->mAnimMeshes, in.get<std::uint32_t>());
    count(scene.mNumAnimations);
    for (unsigned i = 0; i < scene.mNumAnimations; ++i) {
        aiAnimation& a = *scene.mAnimations[i];
        standIns(a.mNumMeshChannels, a.mMeshChannels, in.get<std::uint32_t>());
        standIns(a.mNumMorphMeshChannels, a.mMorphMeshChannels, in.get<std::uint32_t>());
    }
}

// Assimp's own file access, remembering every file it opened.
class RecordingIOSystem : public Assimp::DefaultIOSystem {
public:
    // Failed opens are not recorded, so names that Assimp merely probes for do not appear in the
    // list.
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        Assimp::IOStream* stream = Assimp::DefaultIOSystem::Open(file, mode);
        if (stream) {
            std::error_code ec;
            const std::filesystem::path path = std::filesystem::absolute(file, ec);
            // Normalising is done on the text alone, without following links: "/m/tex/../a.mtl"
            // becomes "/m/a.mtl", and two spellings of that kind count once in the set. If no
            // absolute path can be formed, the name is kept as Assimp gave it.
            opened.insert((ec ? std::filesystem::path(file) : path).lexically_normal().string());
        }
        return stream;
    }

    // A set, so a file opened several times is listed once and the names travel in sorted order.
    std::set<std::string> opened;
};

// After the extras: the files the child's Assimp opened.
void putOpenedFiles(std::string& out, const std::set<std::string>& files) {
    put(out, static_cast<std::uint32_t>(files.size()));
    for (const std::string& file : files)
        putText(out, file.data(), static_cast<std::uint32_t>(file.size()));
}

// Comes after getExtras in the stream and keeps the order in which the names were sent.
std::vector<std::string> getOpenedFiles(Bytes& in) {
    const auto count = in.get<std::uint32_t>();
    // Each name takes at least its length word.
    if (count > in.left() / 4)
        throw std::runtime_error("the reading process sent back a list of files that does not add up");
    // The count has been checked against the bytes left, so this allocation is bounded by the
    // message: with 40 bytes left, at most 10 names are accepted.
    std::vector<std::string> files(count);
    for (std::string& file : files)
        file = in.text();
    return files;
}

// A pipe may take less than it is offered, so the rest is offered again: if 65536 of 100000 bytes
// are taken, the next turn writes the other 34464. An interrupted write is repeated, and a result
// of 0 counts as failure so that the loop cannot spin.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The child's whole life: read, send, end without running the parent's exit handlers or
// flushing its buffers.
[[noreturn]] void runChild(int fd, pid_t parent, const std::string& path, unsigned postProcess,
                           const std::function<void(Assimp::Importer&)>& configure) {
    // Die with the parent, and let a crash end the child the ordinary way whatever handlers the
    // parent installed.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died between the fork and the prctl call, in which case no signal would
    // ever come. The child then has a different parent process, which this comparison notices.
    if (getppid() != parent)
        _exit(1);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGPIPE})
        std::signal(sig, SIG_DFL);
    std::string header;
    std::string failure;
    try {
        Assimp::Importer importer;
        // The importer owns its file system and deletes it with itself.
        auto* files = new RecordingIOSystem;
        importer.SetIOHandler(files);
        if (configure)
            configure(importer);
        const aiScene* scene = importer.ReadFile(path, postProcess);
        if (!scene || !scene->mRootNode) {
            failure = importer.GetErrorString();
        } else {
            // The exporter owns the blob, and the importer owns the scene and the recording file
            // system. All three are used up to the _exit below, so both objects must stay in scope
            // until the last write.
            Assimp::Exporter exporter;
            const aiExportDataBlob* blob = exporter.ExportToBlob(scene, "assbin");
            if (!blob) {
                failure = std::string("the scene read cannot be passed on: ") + exporter.GetErrorString();
            } else {
                // The tag and the size go out ahead of the blob so that the parent can find where
                // the assbin bytes end and the metadata begins.
                header += kScene;
                put(header, static_cast<std::uint64_t>(blob->size));
                std::string metadata;
                if (scene->mMetaData)
                    putMetadata(metadata, *scene->mMetaData, 0);
                else
                    put(metadata, std::uint32_t{0});
                putExtras(metadata, *scene);
                putOpenedFiles(metadata, files->opened);
                const bool sent = writeAll(fd, header.data(), header.size()) &&
                                  writeAll(fd, static_cast<const char*>(blob->data), blob->size) &&
                                  writeAll(fd, metadata.data(), metadata.size());
                // Ends the process inside the try block, so no destructor of the importer or
                // exporter runs. A nonzero code tells the parent that the message may be cut
                // short.
                _exit(sent ? 0 : 1);
            }
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "Assimp failed without a reason";
    }
    // A reason that is sent in full still ends with code 0, because the parent looks at the exit
    // code before the tag and would otherwise replace Assimp's reason with a general one. The tag
    // also keeps the message from being empty when there is no reason text.
    header = kFailed + failure;
    _exit(writeAll(fd, header.data(), header.size()) ? 0 : 1);
}

// Gives, for example, "Segmentation fault, signal 11".
std::string signalName(int sig) {
    const char* name = strsignal(sig);
    return std::string(name ? name : "unknown signal") + ", signal " + std::to_string(sig);
}

// What the child sends, until it closes both pipes or the deadline passes: the scene or its
// failure, and the tail of its standard error (where Assimp's assertions report).
struct ChildOutput {
    // The whole message, tag first. It stays in memory until decoding is done, because the assbin
    // bytes are read from it without a copy.
    std::string data;
    std::string errors;
};

// In bytes. The error pipe has to be drained however much is written to it, but just the end is of
// use in a message.
constexpr std::size_t kErrorTail = 4096;

// With Finished the child is left to end by itself; after the other two readInChild kills it.
enum class ReadEnd { Finished, TimedOut, Cancelled };

// Reads until the child closes both pipes, the deadline passes or keepReading says stop.
ReadEnd readUntilEnd(int dataFd, int errorFd, std::chrono::steady_clock::time_point deadline,
                     const std::function<bool()>& keepReading, ChildOutput& out) {
    char buffer[1 << 16];
    // Both pipes are watched together. If just the data pipe were read, a child with much to say
    // on its standard error would fill that pipe, block there and never get to send the scene.
    pollfd fds[2] = {{dataFd, POLLIN, 0}, {errorFd, POLLIN, 0}};
    // With a callback, poll wakes at least every 100 ms so that it is asked again even while the
    // child is silent. Without one, the wait is bounded by the deadline; 1 << 30 still fits the
    // int that poll takes.
    const long long longestWait = keepReading ? 100 : 1 << 30; // milliseconds
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        if (keepReading && !keepReading())
            return ReadEnd::Cancelled;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The duration is cut to whole milliseconds, so less than one millisecond left already
        // counts as the deadline. The check also keeps a negative number from reaching poll, which
        // would take it as a wait without end.
        if (left.count() <= 0)
            return ReadEnd::TimedOut;
        const int ready = ::poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), longestWait)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            throw std::runtime_error(std::string("cannot wait for the reading process: ") +
                                     std::strerror(errno));
        for (int i = 0; i < 2; ++i) {
            // Any event leads to a read, not just POLLIN: when the child closes its end, poll may
            // report a hang-up alone, and it is the read returning 0 that shows the end of the
            // stream.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                throw std::runtime_error(std::string("cannot read from the reading process: ") +
                                         std::strerror(errno));
            if (n == 0) {
                // poll ignores negative descriptors, so the closed pipe drops out while the other
                // is still read. The descriptor itself is closed by readInChild.
                fds[i].fd = -1;
                continue;
            }
            std::string& to = i == 0 ? out.data : out.errors;
            to.append(buffer, static_cast<std::size_t>(n));
            // Keeps the newest bytes: with 4000 held and 1000 more read, the first 904 of the 5000
            // are erased.
            if (i == 1 && to.size() > kErrorTail)
                to.erase(0, to.size() - kErrorTail);
        }
    }
    return ReadEnd::Finished;
}

// The last line the child wrote on its standard error, or nothing.
std::string lastLine(std::string text) {
    // Trailing line ends go first, or text such as "a\nb\n" would give an empty last line instead
    // of "b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text.substr(text.find_last_of('\n') + 1); // npos + 1 is 0: the whole text
}

int waitFor(pid_t child) {
    int status = 0;
    // A wait interrupted by a signal is repeated. On any other error status stays 0, which reads
    // as an exit with code 0, so the caller then judges by the data it received.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

} // namespace

std::unique_ptr<aiScene> readInChild(const std::string& path, unsigned postProcess,
                                     const std::function<void(Assimp::Importer&)>& configure,
                                     std::chrono::seconds timeLimit, std::vector<std::string>* openedFiles,
                                     const std::function<bool()>& keepReading) {
    const std::string cannot = "cannot be read: ";
    int fds[2], errorFds[2];
    // With O_CLOEXEC, a program started meanwhile elsewhere in the process does not inherit the
    // write ends. A copy of them held open there would keep the end of the stream from being seen.
    if (::pipe2(fds, O_CLOEXEC) != 0)
        throw ImportError(path, cannot + "no pipe to a reading process: " + std::strerror(errno));
    if (::pipe2(errorFds, O_CLOEXEC) != 0) {
        // Saved before the descriptors are closed, since close may change errno.
        const int error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        throw ImportError(path, cannot + "no pipe to a reading process: " + std::strerror(error));
    }
    // Taken before the fork so that the child can compare it with its parent at that time.
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child < 0) {
        const int error = errno;
        for (int fd : {fds[0], fds[1], errorFds[0], errorFds[1]})
            ::close(fd);
        throw ImportError(path, cannot + "no process to read it in: " + std::strerror(error));
    }
    // runChild does not return, so the code after this block runs in the parent alone. The parent
    // closes its copies of the write ends there, without which it would never see the end of
    // either pipe.
    if (child == 0) {
        ::close(fds[0]);
        ::close(errorFds[0]);
        ::dup2(errorFds[1], STDERR_FILENO);
        ::close(errorFds[1]);
        runChild(fds[1], parent, path, postProcess, configure);
    }
    ::close(fds[1]);
    ::close(errorFds[1]);
    const auto limit = std::max(timeLimit, std::chrono::seconds(1));
    ChildOutput output;
    // Stays TimedOut when readUntilEnd throws, so that a failed wait also leads to the child being
    // killed and reaped before the error is reported.
    ReadEnd end = ReadEnd::TimedOut;
    std::string waitFailure;
    try {
        end =
            readUntilEnd(fds[0], errorFds[0], std::chrono::steady_clock::now() + limit, keepReading, output);
    } catch (const std::exception& e) {
        waitFailure = e.what();
    }
    const bool finished = end == ReadEnd::Finished;
    ::close(fds[0]);
    ::close(errorFds[0]);
    const std::string& data = output.data;
    if (!finished)
        ::kill(child, SIGKILL);
    // The child is reaped before anything is thrown, so no path from here leaves a zombie process
    // behind.
    const int status = waitFor(child);
    if (!waitFailure.empty())
        throw ImportError(path, cannot + waitFailure);
    // Cancellation and the time limit are looked at before the signal: the child was killed in
    // both cases, and the test below would report that SIGKILL as a crash of Assimp.
    if (end == ReadEnd::Cancelled)
        throw ImportCancelled(path);
    if (!finished)
        throw ImportError(path, cannot + "Assimp did not finish within " + std::to_string(limit.count()) +
                                    " s, the time limit of an import");
    if (WIFSIGNALED(status)) {
        const std::string said = lastLine(output.errors);
        throw ImportError(path, cannot + "Assimp crashed (" + signalName(WTERMSIG(status)) + ")" +
                                    (said.empty() ? "" : ": " + said));
    }
    // Anything else Assimp wrote is passed on as it would have appeared without the child.
    if (!output.errors.empty())
        writeAll(STDERR_FILENO, output.errors.data(), output.errors.size());
    // The test for empty data also guards the look at data[0] that follows.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || data.empty())
        throw ImportError(path, cannot + "the reading process ended without passing the scene on");
    if (data[0] == kFailed)
        throw ImportError(path, cannot + data.substr(1));
    try {
        if (data[0] != kScene)
            throw std::runtime_error("the reading process sent back something other than a scene");
        // Starts behind the one-byte tag.
        Bytes in(data, 1);
        const auto size = in.get<std::uint64_t>();
        if (size > in.left())
            throw std::runtime_error("the reading process sent back a truncated scene");
        const char* assbin = in.take(static_cast<std::size_t>(size));
        std::unique_ptr<aiMetadata> metadata(getMetadata(in, 0));
        Assimp::Importer reader;
        // No post-processing steps are asked for, as the child already ran them before it exported
        // the scene.
        if (!reader.ReadFileFromMemory(assbin, static_cast<std::size_t>(size), 0, "assbin"))
            throw std::runtime_error(std::string("the scene passed on is unreadable: ") +
                                     reader.GetErrorString());
        // Takes the scene away from the reader, which would otherwise delete it when it goes out
        // of scope.
        std::unique_ptr<aiScene> scene(reader.GetOrphanedScene());
        // Whatever metadata the reader made is replaced by what the child sent, null included.
        // After the release the scene owns it.
        delete scene->mMetaData;
        scene->mMetaData = metadata.release();
        getExtras(in, *scene);
        std::vector<std::string> opened = getOpenedFiles(in);
        if (openedFiles)
            *openedFiles = std::move(opened);
        // Bytes left over mean that the writing and reading sides disagree about the format, even
        // if each single read succeeded.
        if (in.left() != 0)
            throw std::runtime_error("the reading process sent back more than a scene");
        return scene;
    } catch (const std::runtime_error& e) {
        throw ImportError(path, cannot + e.what());
    }
}

} // namespace workbench::import
