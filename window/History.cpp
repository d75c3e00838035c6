#include "window/History.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace numora {

namespace {

using history::Role;

// What the last failed system call says went wrong.
QString SystemError() {
  return QString::fromLocal8Bit(std::strerror(errno));
}

// The lock that lets one window at a time change the file, or read it while none does.
QString LockPath(const QString& path) {
  return path + QStringLiteral(".lock");
}

// A file's bytes, mapped for reading while the object lives.
class Mapped {
 public:
  Mapped(int fd, qint64 size) {
    if (size > 0) {
      void* at = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
      if (at != MAP_FAILED) {
        at_ = at;
        size_ = size;
        bytes = QByteArray::fromRawData(static_cast<const char*>(at), size);
      }
    }
  }
  ~Mapped() { Release(); }
  Mapped(const Mapped&) = delete;
  Mapped& operator=(const Mapped&) = delete;
  void Release() {
    bytes = QByteArray();
    if (at_ != nullptr) {
      ::munmap(at_, static_cast<std::size_t>(size_));
      at_ = nullptr;
    }
  }
  bool ok(qint64 size) const { return size == 0 || at_ != nullptr; }
  QByteArray bytes;

 private:
  void* at_ = nullptr;
  qint64 size_ = 0;
};

// Writes all of `data` at the file's offset; a write that writes nothing says the disk is full.
bool WriteAll(int fd, const char* data, qsizetype size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      if (n == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    data += n;
    size -= n;
  }
  return true;
}

// Whether the file open as `fd` holds exactly `size` bytes.
bool HoldsExactly(int fd, qint64 size) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    return false;
  }
  if (status.st_size != size) {
    errno = EIO;
    return false;
  }
  return true;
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

// The records are found by their header lines alone, under the file's lock so that no window
// takes back a failed append meanwhile; the output text is taken from its newest record on until
// at least kFirstPart characters are in.
std::optional<HistoryReader> HistoryReader::Open(const QString& path, QString& fault) {
  HistoryReader reader;
  if (!QFileInfo::exists(path)) {
    return reader;
  }
  QLockFile lock(LockPath(path));
  lock.tryLock(2000);
  // The file is mapped rather than read, so that only the parts looked at are read from disk. A
  // history file is only cut by the window that holds its lock, and only past the records whole
  // when it is mapped, so the mapping stays whole.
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
  if (!history::ReadHeader(bytes, reader.header_)) {
    // A file of Numora 0.3 is read as the same history in this version's records; the first
    // save writes it anew.
    std::optional<QByteArray> upgraded = history::FromVersion1(bytes);
    if (!upgraded || !history::ReadHeader(*upgraded, reader.header_)) {
      fault = QStringLiteral("not a history file");
      return std::nullopt;
    }
    reader.bytes_ = std::move(*upgraded);
  }
  const history::Scan scan =
      history::ScanRecords(bytes, history::HeaderLength(), reader.header_.base, false);
  // A save cut short at the end may be taken back by the next window that saves: it is never
  // looked at again.
  reader.bytes_.truncate(scan.end);
  reader.holdsChanges_ =
      std::any_of(scan.records.begin(), scan.records.end(),
                  [](const history::Record& r) { return r.role == Role::kChange; });
  if (reader.holdsChanges_) {
    // The user's changes since the file was last written whole say where they go only in the
    // text as it stood then: the first part is what all the records make.
    history::Journal journal;
    journal.Replay(bytes, scan.records);
    QString& output = reader.first_.output;
    for (const history::Segment& segment : journal.output) {
      if (output.size() >= kFirstPart) {
        reader.complete_ = false;
        break;
      }
      output += segment.text;
    }
    return reader;
  }
  // The box shows the reports on top, newest first, then the pieces, then the counts.
  std::vector<const history::Record*> order;
  for (auto it = scan.records.rbegin(); it != scan.records.rend(); ++it) {
    if (it->role == Role::kTop) {
      order.push_back(&*it);
    }
  }
  for (const Role role : {Role::kPiece, Role::kEnd}) {
    for (const history::Record& record : scan.records) {
      if (record.role == role) {
        order.push_back(&record);
      }
    }
  }
  // The first part is taken before any sum is checked, a whole character at a time; Finish checks
  // every record.
  QString& output = reader.first_.output;
  for (const history::Record* record : order) {
    if (output.size() >= kFirstPart) {
      reader.complete_ = false;
      break;
    }
    const char* data = bytes.constData() + record->offset;
    qsizetype take = std::min(record->length, kFirstPart);
    while (take < record->length && (static_cast<unsigned char>(data[take]) & 0xC0) == 0x80) {
      --take;
    }
    output += QString::fromUtf8(data, take);
    if (take < record->length) {
      reader.complete_ = false;
      break;
    }
  }
  return reader;
}

// Every record is checked; the records of every window make the history in the order they were
// written, and what is damaged is left out.
History HistoryReader::Finish() {
  const history::Scan scan =
      history::ScanRecords(bytes_, history::HeaderLength(), header_.base, true);
  damage_ = scan.damage;
  history::Journal journal;
  journal.Replay(bytes_, scan.records);
  seen_ = std::max(journal.nextNumber, header_.nextNumber) - 1;
  journal.Bound();
  History whole;
  whole.output = journal.OutputText(History::kKeptOutput);
  whole.recalled.reserve(static_cast<qsizetype>(journal.entries.size()));
  for (history::Segment& entry : journal.entries) {
    whole.recalled.append(std::move(entry.text));
  }
  bytes_.clear();
  file_.reset();
  return whole;
}

// The first free name of history.bad, history.2.bad, ... takes the file, or a second link to it.
QString HistoryReader::PutAside(const QString& path, bool copy) {
  for (int n = 1; n < 1000; ++n) {
    const QString aside =
        n == 1 ? path + QStringLiteral(".bad") : path + QStringLiteral(".%1.bad").arg(n);
    if (QFileInfo::exists(aside)) {
      continue;
    }
    if (!copy) {
      return QFile::rename(path, aside) ? aside : QString();
    }
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) == 0 ||
        QFile::copy(path, aside)) {
      return aside;
    }
    return QString();
  }
  return QString();
}

// Each window is told apart by a random session number of its own.
HistorySaver::HistorySaver(QString path, Report report)
    : path_(std::move(path)),
      session_(QRandomGenerator::global()->generate64() | 1),
      report_(std::move(report)),
      thread_([this] { Run(); }) {}

// Nothing handed over is lost: the thread ends once it has saved it all, or failed to.
HistorySaver::~HistorySaver() {
  stopping_ = true;
  Save();
  {
    std::unique_lock lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

// The saving thread starts once it knows what the window read.
void HistorySaver::Begin(std::uint64_t seen, bool rewrite, bool compact) {
  {
    std::lock_guard lock(mutex_);
    start_ = Start{seen, rewrite, compact};
  }
  begun_ = true;
  Save();
  wake_.notify_one();
}

// A change goes into records of at most a piece of text each, the first in place of what went,
// the others after it, so that damage in one place never takes a whole long text with it.
void HistorySaver::Edit(qsizetype at, qsizetype removed, const QString& inserted) {
  const QString text = history::WithLineFeeds(inserted);
  qsizetype from = 0;
  do {
    qsizetype length = std::min(history::kPieceLength, text.size() - from);
    if (from + length < text.size() && text[from + length - 1].isHighSurrogate()) {
      --length;
    }
    Add(Role::kChange, history::ChangeText(at + from, from == 0 ? removed : 0,
                                           QStringView(text).mid(from, length)));
    from += length;
  } while (from < text.size());
}

// A change of the whole output makes every earlier change of it moot.
void HistorySaver::Add(Role role, const QString& text) {
  if (role == Role::kEdit) {
    std::erase_if(pending_, [](const Change& c) { return c.role != Role::kEntry; });
  }
  pending_.push_back({role, text});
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

// Returns once the saving thread has dealt with everything handed over.
void HistorySaver::Wait() {
  Save();
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return !busy_ && queue_.empty() && !start_; });
}

// The saving thread takes the changes in the order they were handed over and saves them with
// those a failed save left; at the stop it tries once more what is left. Changes of the user's on
// the end of the file are written into it whole once nothing has come for a while.
void HistorySaver::Run() {
  constexpr auto kCompactAfter = std::chrono::seconds(2);
  bool begun = false;
  for (;;) {
    std::vector<Change> changes;
    bool compact = false;
    {
      std::unique_lock lock(mutex_);
      busy_ = false;
      idle_.notify_all();
      const auto work = [&] { return stop_ || start_ || (begun && !queue_.empty()); };
      if (begun && compact_ && unwritten_.empty() && fault_.isEmpty()) {
        compact = !wake_.wait_for(lock, kCompactAfter, work);
      } else {
        wake_.wait(lock, work);
      }
      if (compact) {
        busy_ = true;
      } else if (start_) {
        seen_ = start_->seen;
        rewrite_ = start_->rewrite;
        compact_ = start_->compact;
        start_.reset();
        begun = true;
        busy_ = true;
      } else if (begun && !queue_.empty()) {
        changes = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
      } else {
        if (begun && !unwritten_.empty()) {
          Flush();
        }
        return;
      }
    }
    if (compact) {
      Compact();
      continue;
    }
    Take(std::move(changes));
    Flush();
  }
}

// Changes not yet in the file wait with the new ones; a new output text takes the place of the
// reports and counts before it.
void HistorySaver::Take(std::vector<Change> changes) {
  if (std::any_of(changes.begin(), changes.end(),
                  [](const Change& c) { return c.role == Role::kEdit; })) {
    std::erase_if(unwritten_, [](const Change& c) { return c.role != Role::kEntry; });
  }
  std::move(changes.begin(), changes.end(), std::back_inserter(unwritten_));
}

// One window at a time changes the file, holding its lock; a save that fails is said once on
// standard error and told to the window, until a save succeeds again.
void HistorySaver::Flush() {
  // A window that changed nothing writes nothing, not even its own record.
  if (unwritten_.empty() && !rewrite_) {
    return;
  }
  QString fault;
  bool saved = false;
  if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
    fault = QStringLiteral("cannot make the folder");
  } else {
    QLockFile lock(LockPath(path_));
    if (!lock.tryLock(10000) && lock.error() == QLockFile::LockFailedError) {
      fault = QStringLiteral("another window holds the file's lock");
    } else {
      bool whole = rewrite_ || std::any_of(unwritten_.begin(), unwritten_.end(),
                                           [](const Change& c) { return c.role == Role::kEdit; });
      saved = !whole && AddRecords(whole, fault);
      if (!saved && whole) {
        saved = WriteWhole(fault);
      }
    }
  }
  if (saved) {
    unwritten_.clear();
    if (!fault_.isEmpty() && report_) {
      report_(Notice{Notice::kSaved, {}});
    }
    fault_.clear();
    return;
  }
  if (fault_.isEmpty()) {
    std::fprintf(stderr, "numora: cannot save the history in %s: %s\n",
                 QFile::encodeName(path_).constData(), fault.toLocal8Bit().constData());
  }
  if (fault != fault_ && report_) {
    report_(Notice{Notice::kNotSaved, fault});
  }
  fault_ = fault;
}

// The user's changes on the end of the file are folded into a file written whole, so that the next
// window reads it as quickly as ever. A stop abandons that, leaving the file as it was, changes
// and all; a compaction that fails is tried again after the user's next change, without a word,
// not every few seconds (on a full disk each try would read and write the whole file again).
void HistorySaver::Compact() {
  QLockFile lock(LockPath(path_));
  QString fault;
  const bool locked = lock.tryLock(10000) || lock.error() != QLockFile::LockFailedError;
  if (!locked || !WriteWhole(fault, true)) {
    compact_ = false;
  }
}

// The window's record: what it read, its process and its host.
QString HistorySaver::WindowText() const {
  QString host = QSysInfo::machineHostName();
  host.replace(u' ', u'-');
  return QStringLiteral("%1 %2 %3")
      .arg(seen_)
      .arg(static_cast<qint64>(::getpid()))
      .arg(host.isEmpty() ? QStringLiteral("-") : host);
}

// The records go on the end of the file in one write, after the records whole of every window;
// a save of another window cut short by a crash is taken back first. The file grows only by what
// was written, all on the disk, or is taken back to what it was. `whole` is set when the file
// has to be written whole instead: there is none, it is damaged, or its records added pass
// kJournal.
bool HistorySaver::AddRecords(bool& whole, QString& fault) {
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    whole = errno == ENOENT;
    fault = SystemError();
    return false;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    fault = SystemError();
    ::close(fd);
    return false;
  }
  const qint64 size = status.st_size;
  Mapped file(fd, size);
  history::Header header;
  if (!file.ok(size) || !history::ReadHeader(file.bytes, header)) {
    whole = true;
    ::close(fd);
    return false;
  }
  const bool known =
      header.generation == generation_ && end_ >= history::HeaderLength() && end_ <= size;
  const history::Scan scan =
      history::ScanRecords(file.bytes, known ? end_ : history::HeaderLength(), header.base, true);
  std::uint64_t next = std::max(header.nextNumber, known ? nextNumber_ : 1);
  for (const history::Record& record : scan.records) {
    next = std::max(next, record.number + 1);
  }
  file.Release();
  // At the window's stop the records go on the end all the same, however many there are: the
  // next window that saves writes the file whole.
  if (!scan.damage.isEmpty() || (scan.end - header.base > kJournal && !stopping_)) {
    whole = true;
    ::close(fd);
    return false;
  }
  QByteArray out;
  if (!announced_) {
    history::PutRecord(out, Role::kWindow, session_, next++, WindowText());
  }
  for (const Change& change : unwritten_) {
    history::PutRecord(out, change.role, session_, next++, change.text);
  }
  const bool written = (scan.end == size || ::ftruncate(fd, scan.end) == 0) &&
                       ::lseek(fd, scan.end, SEEK_SET) == scan.end &&
                       WriteAll(fd, out.constData(), out.size()) && ::fdatasync(fd) == 0 &&
                       HoldsExactly(fd, scan.end + out.size());
  if (!written) {
    fault = SystemError();
    if (::ftruncate(fd, scan.end) == 0) {
      ::fdatasync(fd);
    }
  }
  if (::close(fd) != 0 && written) {
    fault = SystemError();
    return false;
  }
  if (!written) {
    return false;
  }
  generation_ = header.generation;
  end_ = scan.end + out.size();
  nextNumber_ = next;
  announced_ = true;
  compact_ = compact_ || std::any_of(unwritten_.begin(), unwritten_.end(),
                                     [](const Change& c) { return c.role == Role::kChange; });
  return true;
}

// The whole file is made from every window's records and this window's changes, written beside
// the old one, synced and its size checked, and only then takes the old one's place; a file found
// damaged is kept aside first. Whatever fails, the old file stays as it was.
bool HistorySaver::WriteWhole(QString& fault, bool abandonAtStop) {
  history::Journal journal;
  QString damage;
  const QByteArray name = QFile::encodeName(path_);
  if (const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC); fd >= 0) {
    struct stat status {};
    const qint64 size = ::fstat(fd, &status) == 0 ? status.st_size : -1;
    Mapped file(fd, std::max<qint64>(size, 0));
    ::close(fd);
    history::Header header;
    if (size < 0 || !file.ok(size)) {
      fault = SystemError();
      return false;
    }
    const std::optional<QByteArray> upgraded =
        history::ReadHeader(file.bytes, header) ? std::nullopt : history::FromVersion1(file.bytes);
    const QByteArray& bytes = upgraded ? *upgraded : file.bytes;
    if (!history::ReadHeader(bytes, header)) {
      damage = QStringLiteral("not a history file");
    } else {
      const history::Scan scan =
          history::ScanRecords(bytes, history::HeaderLength(), header.base, true);
      damage = scan.damage;
      journal.Replay(bytes, scan.records);
      journal.nextNumber = std::max(journal.nextNumber, header.nextNumber);
    }
  } else if (errno != ENOENT) {
    fault = SystemError();
    return false;
  }
  std::erase_if(journal.windows, [this](const history::Window& w) {
    return w.session == session_ || !history::MayRun(w);
  });
  journal.Apply(Role::kWindow, WindowText(), session_, seen_);
  for (const Change& change : unwritten_) {
    journal.Apply(change.role, change.text, session_, seen_);
  }
  journal.Bound();
  if (abandonAtStop && stopping_) {
    return false;
  }

  const QString temporary = path_ + QStringLiteral(".new");
  const QByteArray temporaryName = QFile::encodeName(temporary);
  const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    fault = SystemError();
    return false;
  }
  const qint64 size = journal.Write([&](const QByteArray& part) {
    if (abandonAtStop && stopping_) {
      errno = ECANCELED;
      return false;
    }
    return WriteAll(fd, part.constData(), part.size());
  });
  const std::uint64_t generation = QRandomGenerator::global()->generate64();
  const QByteArray header = history::HeaderLine({generation, size, journal.nextNumber});
  bool written = size >= 0 && ::pwrite(fd, header.constData(), header.size(), 0) == header.size() &&
                 ::fsync(fd) == 0 && HoldsExactly(fd, size);
  if (!written) {
    fault = SystemError();
  }
  if (::close(fd) != 0 && written) {
    fault = SystemError();
    written = false;
  }
  QString aside;
  if (written && !damage.isEmpty() && !rewrite_) {
    aside = HistoryReader::PutAside(path_, true);
    if (aside.isEmpty()) {
      fault = QStringLiteral("the damaged file cannot be kept aside");
      written = false;
    }
  }
  if (written && ::rename(temporaryName.constData(), name.constData()) != 0) {
    fault = SystemError();
    written = false;
  }
  if (!written) {
    ::unlink(temporaryName.constData());
    return false;
  }
  // The rename itself is on the disk once the folder is synced.
  if (const int folder = ::open(QFile::encodeName(QFileInfo(path_).absolutePath()).constData(),
                                O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  generation_ = generation;
  end_ = size;
  nextNumber_ = journal.nextNumber;
  announced_ = true;
  rewrite_ = false;
  compact_ = false;
  if (!aside.isEmpty()) {
    std::fprintf(stderr,
                 "numora: the history in %s was damaged (%s); what could be read is kept, "
                 "the damaged file as %s\n",
                 name.constData(), damage.toLocal8Bit().constData(),
                 QFile::encodeName(aside).constData());
    if (report_) {
      report_(Notice{Notice::kDamaged, aside});
    }
  }
  return true;
}

}  // namespace numora
