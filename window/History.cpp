#include "window/History.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <utility>

namespace numora {

namespace {

// The file starts with this line and the writing session's number.
constexpr char kMagic[] = "Numora history 1 ";
constexpr qsizetype kMagicLength = sizeof kMagic - 1;
constexpr qsizetype kSessionLength = 16;
constexpr qsizetype kHeaderLength = kMagicLength + kSessionLength + 1;
// A record: its kind, the length of its text in bytes and the CRC-32 of that text, on one line,
// then the text in UTF-8. T: a piece of the output text as last written whole, in the order the
// box shows it; E: the recalled entries, one a line, oldest first; P and A: text put on top of the
// output or at its end since; K: an entry kept for recall since.
constexpr qsizetype kRecordLimit = qsizetype{1} << 30;
// The output text is written whole in records of at most this many characters.
constexpr qsizetype kPiece = 1024 * 1024;

// A record's check sum: the CRC-32 of its text's bytes.
std::uint32_t Sum(const char* data, qsizetype length) {
  uLong sum = crc32(0L, Z_NULL, 0);
  while (length > 0) {
    const auto chunk = static_cast<uInt>(std::min<qsizetype>(length, qsizetype{1} << 30));
    sum = crc32(sum, reinterpret_cast<const Bytef*>(data), chunk);
    data += chunk;
    length -= chunk;
  }
  return static_cast<std::uint32_t>(sum);
}

// A record goes at the end of `out`: its header line, then its text in UTF-8. The text is
// encoded straight into `out`, past room for the longest header line, and moved up to its place
// once its length and sum are known, so that a long text is not held a second time as it goes.
void PutRecord(QByteArray& out, char kind, QStringView text) {
  constexpr qsizetype kLongest = 2 + 20 + 1 + 8 + 1;  // kind, length, sum, line break
  const qsizetype at = out.size();
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  out.resize(at + kLongest + encoder.requiredSpace(text.size()));
  char* const bytes = out.data() + at + kLongest;
  const qsizetype length = encoder.appendToBuffer(bytes, text) - bytes;
  QByteArray header;
  header += kind;
  header += ' ';
  header += QByteArray::number(length);
  header += ' ';
  header += QByteArray::number(Sum(bytes, length), 16).rightJustified(8, '0');
  header += '\n';
  std::memmove(out.data() + at + header.size(), bytes, static_cast<std::size_t>(length));
  std::memcpy(out.data() + at, header.constData(), static_cast<std::size_t>(header.size()));
  out.resize(at + header.size() + length);
}

// Reads the header line of the record at `at`: its kind, where its text starts, its length and
// sum. Returns false, with `cut` set, when the file ends inside the record (a save cut short), and
// false with `cut` clear when the bytes are not a record.
bool ReadRecordHeader(const QByteArray& bytes, qsizetype at, char& kind, qsizetype& offset,
                      qsizetype& length, std::uint32_t& sum, bool& cut) {
  cut = false;
  const char* const start = bytes.constData() + at;
  const char* const end = bytes.constData() + bytes.size();
  constexpr qsizetype kLongest = 2 + 10 + 1 + 8 + 1;  // kind, length, sum, line break
  const auto* lineEnd = static_cast<const char*>(
      std::memchr(start, '\n', std::min<qsizetype>(end - start, kLongest)));
  if (lineEnd == nullptr) {
    cut = end - start < kLongest;
    return false;
  }
  kind = start[0];
  if (std::strchr("TEPAK", kind) == nullptr || kind == '\0' || lineEnd - start < 12 ||
      start[1] != ' ' || lineEnd[-9] != ' ') {
    return false;
  }
  const char* const lengthEnd = lineEnd - 9;
  const auto [lengthStop, lengthFault] = std::from_chars(start + 2, lengthEnd, length);
  const auto [sumStop, sumFault] = std::from_chars(lineEnd - 8, lineEnd, sum, 16);
  if (lengthFault != std::errc() || lengthStop != lengthEnd || length < 0 ||
      length > kRecordLimit || sumFault != std::errc() || sumStop != lineEnd) {
    return false;
  }
  offset = lineEnd + 1 - bytes.constData();
  if (length > bytes.size() - offset) {
    cut = true;
    return false;
  }
  return true;
}

// What the last failed system call says went wrong.
QString SystemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

// The newest text is at the top: what is cut is the end, at the last line break that leaves no
// more than is kept, or inside the first line when that alone is longer (never between the two
// halves of a surrogate pair).
void KeepNewest(QString& output) {
  if (output.size() <= History::kKeptOutput) {
    return;
  }
  qsizetype cut = output.lastIndexOf(u'\n', History::kKeptOutput);
  if (cut < 0) {
    cut = History::kKeptOutput;
    if (output[cut - 1].isHighSurrogate()) {
      --cut;
    }
  }
  output.truncate(cut);
}

// Only what is kept of the two is ever held: the newest kKeptOutput characters and one more, from
// which KeepNewest finds its cut as it would in the whole text.
void PrependKept(QString& output, const QString& top) {
  if (top.size() + output.size() <= History::kKeptOutput) {
    output.prepend(top);
    return;
  }
  const qsizetype held = History::kKeptOutput + 1;
  QString joined;
  joined.reserve(held);
  joined += QStringView(top).left(held);
  joined += QStringView(output).left(held - joined.size());
  KeepNewest(joined);
  output = std::move(joined);
}

// The records are found by their header lines alone; the entries are read at once, and the output
// text from its newest record on until at least kFirstPart characters are in.
std::optional<HistoryReader> HistoryReader::Open(const QString& path, QString& fault) {
  HistoryReader reader;
  if (!QFileInfo::exists(path)) {
    return reader;
  }
  // The file is mapped rather than read, so that only the parts looked at are read from disk. A
  // history file is only ever replaced whole or added to, never cut, so the mapping stays whole.
  reader.file_ = std::make_unique<QFile>(path);
  QFile& file = *reader.file_;
  if (!file.open(QIODevice::ReadOnly)) {
    fault = file.errorString();
    return std::nullopt;
  }
  const qint64 size = file.size();
  uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
  if (mapped != nullptr) {
    reader.bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size);
  } else {
    reader.bytes_ = file.readAll();
    if (file.error() != QFileDevice::NoError) {
      fault = file.errorString();
      return std::nullopt;
    }
  }
  const QByteArray& bytes = reader.bytes_;
  if (bytes.size() < kHeaderLength || !bytes.startsWith(kMagic) ||
      bytes[kHeaderLength - 1] != '\n') {
    fault = QStringLiteral("not a history file");
    return std::nullopt;
  }
  std::vector<Record> tops;
  std::vector<Record> base;
  std::vector<Record> ends;
  for (qsizetype at = kHeaderLength; at < bytes.size();) {
    Record record{};
    bool cut = false;
    if (!ReadRecordHeader(bytes, at, record.kind, record.offset, record.length, record.sum, cut)) {
      if (cut) {
        break;
      }
      fault = QStringLiteral("a damaged record at byte %1").arg(at);
      return std::nullopt;
    }
    at = record.offset + record.length;
    switch (record.kind) {
      case 'T':
        base.push_back(record);
        break;
      case 'P':
        tops.push_back(record);
        break;
      case 'A':
        ends.push_back(record);
        break;
      default:
        reader.entries_.push_back(record);
    }
  }
  reader.order_.assign(tops.rbegin(), tops.rend());
  reader.order_.insert(reader.order_.end(), base.begin(), base.end());
  reader.order_.insert(reader.order_.end(), ends.begin(), ends.end());
  // The first part is taken before any sum is checked, a whole character at a time; Finish checks
  // every record.
  QString& output = reader.first_.output;
  reader.complete_ = true;
  for (const Record& record : reader.order_) {
    if (output.size() >= kFirstPart) {
      reader.complete_ = false;
      break;
    }
    const char* data = bytes.constData() + record.offset;
    qsizetype take = std::min(record.length, kFirstPart);
    while (take < record.length && (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80) {
      --take;
    }
    output += QString::fromUtf8(data, take);
    if (take < record.length) {
      reader.complete_ = false;
      break;
    }
  }
  return reader;
}

// Every record is checked; the recall list is the last E record with the K records after it, the
// output the text of the others in the order the box shows it.
std::optional<History> HistoryReader::Finish(QString& fault) {
  History whole;
  QStringList& recalled = whole.recalled;
  for (const Record& record : entries_) {
    QString text;
    if (!Decode(record, text, fault)) {
      return std::nullopt;
    }
    if (record.kind == 'E') {
      recalled = text.isEmpty() ? QStringList() : text.split(u'\n');
    } else {
      recalled.append(text);
    }
    if (recalled.size() > History::kKeptEntries) {
      recalled.erase(recalled.begin(), recalled.end() - History::kKeptEntries);
    }
  }
  for (const Record& record : order_) {
    if (whole.output.size() > History::kKeptOutput) {
      break;
    }
    QString text;
    if (!Decode(record, text, fault)) {
      return std::nullopt;
    }
    whole.output += text;
  }
  KeepNewest(whole.output);
  order_.clear();
  bytes_.clear();
  file_.reset();
  return whole;
}

// A record's text, when its check sum holds.
bool HistoryReader::Decode(const Record& record, QString& text, QString& fault) const {
  const char* data = bytes_.constData() + record.offset;
  if (Sum(data, record.length) != record.sum) {
    fault = QStringLiteral("a damaged record at byte %1").arg(record.offset);
    return false;
  }
  text = QString::fromUtf8(data, record.length);
  return true;
}

// The first free name of history.bad, history.2.bad, ... takes the file.
QString HistoryReader::PutAside(const QString& path) {
  for (int n = 1; n < 1000; ++n) {
    const QString aside =
        n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".%1.bad").arg(n);
    if (QFileInfo::exists(aside)) {
      continue;
    }
    return QFile::rename(path, aside) ? aside : QString();
  }
  return QString();
}

// The magic line names the format and the session that wrote the file.
QByteArray HistorySaver::Header(const QByteArray& session) {
  return QByteArray(kMagic) + session + '\n';
}

// Each window is told apart by a random session number of its own.
HistorySaver::HistorySaver(QString path)
    : path_(std::move(path)),
      header_(Header(QByteArray::number(QRandomGenerator::global()->generate64(), 16)
                         .rightJustified(kSessionLength, '0'))),
      thread_([this] { Run(); }) {}

// Nothing handed over is lost: the thread ends once it has saved it all.
HistorySaver::~HistorySaver() {
  Save();
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// The saving thread starts from the window's history, then takes the changes told since.
void HistorySaver::Begin(History start) {
  {
    std::lock_guard lock(mutex_);
    start_ = std::move(start);
  }
  begun_ = true;
  Save();
  wake_.notify_one();
}

// A change of the whole output makes every earlier change of it moot.
void HistorySaver::Add(char kind, const QString& text) {
  if (kind == 'O') {
    std::erase_if(pending_, [](const Change& c) { return c.kind != 'K'; });
  }
  pending_.push_back({kind, text});
}

// The changes told so far go to the saving thread as one save; before Begin they wait.
void HistorySaver::Save() {
  if (!begun_ || pending_.empty()) {
    return;
  }
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(pending_));
  }
  pending_.clear();
  wake_.notify_one();
}

// Returns once the saving thread has saved everything handed over.
void HistorySaver::Wait() {
  Save();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && queue_.empty() && !start_; });
}

// The saving thread takes the changes in the order they were handed over; it stops once every
// change handed over before the stop is saved.
void HistorySaver::Run() {
  bool begun = false;
  for (;;) {
    std::vector<Change> changes;
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      idle_.notify_all();
      wake_.wait(lock, [&] { return stop_ || start_ || (begun && !queue_.empty()); });
      if (start_) {
        saved_ = std::move(*start_);
        start_.reset();
        begun = true;
      } else if (begun && !queue_.empty()) {
        changes = std::move(queue_.front());
        queue_.pop_front();
      } else {
        return;
      }
      busy_ = true;
    }
    Apply(changes);
    if (changes.empty()) {
      continue;
    }
    const bool wrote = !whole_ && journal_ <= kJournal && AddRecords(changes);
    if (!wrote && WriteWhole()) {
      whole_ = false;
      journal_ = 0;
    }
  }
}

// The saved history follows the window's changes, kept to its bounds; a whole new output text
// makes the next save write the whole file.
void HistorySaver::Apply(const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    switch (change.kind) {
      case 'P':
        PrependKept(saved_.output, change.text);
        break;
      case 'A':
        saved_.output.append(change.text);
        KeepNewest(saved_.output);
        break;
      case 'K':
        saved_.recalled.append(change.text);
        if (saved_.recalled.size() > History::kKeptEntries) {
          saved_.recalled.removeFirst();
        }
        break;
      case 'O':
        saved_.output = change.text;
        saved_.output.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        KeepNewest(saved_.output);
        whole_ = true;
        break;
    }
  }
}

// The records go on the end of the file in one write, and only onto a file this window wrote
// last; a write that fails is taken back, so that the file never ends in a piece of a record.
bool HistorySaver::AddRecords(const std::vector<Change>& changes) {
  QByteArray records;
  for (const Change& change : changes) {
    PutRecord(records, change.kind, change.text);
  }
  const QByteArray name = QFile::encodeName(path_);
  const int fd = ::open(name.constData(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  char header[kHeaderLength];
  bool ours = ::pread(fd, header, sizeof header, 0) == kHeaderLength &&
              std::memcmp(header, header_.constData(), kHeaderLength) == 0;
  const off_t size = ours ? ::lseek(fd, 0, SEEK_END) : -1;
  ours = ours && size >= 0;
  qsizetype done = 0;
  while (ours && done < records.size()) {
    const ssize_t n = ::write(fd, records.constData() + done, records.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      Failed(SystemError());
      if (::ftruncate(fd, size) != 0) {
        whole_ = true;
      }
      ours = false;
      break;
    }
    done += n;
  }
  if (ours) {
    ::fdatasync(fd);
    journal_ += records.size();
    reported_ = false;
  }
  ::close(fd);
  return ours;
}

// A whole file is written beside the old one and takes its place in one rename.
bool HistorySaver::WriteWhole() {
  QDir().mkpath(QFileInfo(path_).absolutePath());
  QSaveFile file(path_);
  if (!file.open(QIODevice::WriteOnly)) {
    Failed(file.errorString());
    return false;
  }
  QByteArray out = header_;
  const QString& output = saved_.output;
  for (qsizetype at = 0; at < output.size();) {
    qsizetype length = std::min(kPiece, output.size() - at);
    if (at + length < output.size() && output[at + length - 1].isHighSurrogate()) {
      --length;
    }
    PutRecord(out, 'T', QStringView(output).mid(at, length));
    at += length;
    if (out.size() >= 1024 * 1024) {
      file.write(out);
      out.clear();
    }
  }
  PutRecord(out, 'E', saved_.recalled.join(u'\n'));
  file.write(out);
  if (!file.commit()) {
    Failed(file.errorString());
    return false;
  }
  reported_ = false;
  return true;
}

// A save that fails is said once on standard error, until a save succeeds again.
void HistorySaver::Failed(const QString& what) {
  if (!reported_) {
    std::fprintf(stderr, "numora: cannot save the history in %s: %s\n",
                 QFile::encodeName(path_).constData(), what.toLocal8Bit().constData());
    reported_ = true;
  }
}

}  // namespace numora
