#pragma once
/// One file arriving through the console's "upload" command: a plain file
/// name, a blank, then base64 text up to the line feed.
///
/// The bytes are decoded as they arrive into a temporary file in the target
/// folder, which is renamed over the target only when the whole upload was
/// good: a failed or abandoned upload leaves no new file and an old file of
/// that name untouched. The name may hold only letters, digits, ".", "_" and
/// "-", must not start with "." nor hold "..", and is at most MAX_NAME bytes,
/// so the file always lands in the target folder itself.
///
/// Usage:
/// \code
/// ConsoleUpload upload(writablePath);           // with its trailing '/'
/// std::size_t used = upload.take(bytes, length); // again with what follows
/// if (upload.isFinished()) reply(upload.answer()); // "" on success
/// \endcode

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

namespace platform {
class AtomicFileWriter;
}

class ConsoleUpload {
public:
    static constexpr std::size_t MAX_NAME = 255;
    /// The largest decoded file.
    static constexpr std::size_t MAX_SIZE = 16u << 20;
    /// The answer to a name that breaks the rules.
    static const std::string INVALID_NAME_ANSWER;

    /// `folder`: where the file goes, ending in '/'.
    explicit ConsoleUpload(std::string folder);
    /// Removes the temporary file of an upload that did not finish.
    ~ConsoleUpload();
    ConsoleUpload(const ConsoleUpload&) = delete;
    ConsoleUpload& operator=(const ConsoleUpload&) = delete;

    /// Consume bytes of the upload; stops after its line feed and returns how
    /// many bytes were used.
    std::size_t take(const char* bytes, std::size_t length);

    /// The line feed arrived: the file is in place or the upload failed.
    bool isFinished() const { return _state == State::FINISHED; }

    /// What to tell the client once finished: "" on success.
    const std::string& answer() const { return _answer; }

    /// A plain file name as described above.
    static bool isValidName(const std::string& name);

private:
    enum class State { NAME, DATA, SKIPPING, FINISHED };

    void takeNameByte(char byte);
    void startData();
    void takeDataByte(char byte);
    void finish();
    /// Sync the temporary file and rename it over the target.
    void commit();
    /// Decode the complete groups gathered so far and append them to the file.
    bool writeGroups();
    void fail(const std::string& answer);

    std::string _folder;
    std::string _name;
    std::unique_ptr<platform::AtomicFileWriter> _file; ///< while the data arrives
    std::string _groups;
    bool _padded = false; ///< the group being read has had its "="
    std::size_t _written = 0;
    State _state = State::NAME;
    std::string _answer;
};

} // namespace engine
