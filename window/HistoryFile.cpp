#include "window/HistoryFile.h"

#include <signal.h>
#include <unistd.h>
#include <zlib.h>

#include <QCoreApplication>
#include <QList>
#include <QStringEncoder>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "window/History.h"

namespace numora::history {

namespace {

// The file starts with this line: the format and its version, then three numbers of 16
// hexadecimal digits.
constexpr char kMagic[] = "Numora history 2 ";
constexpr qsizetype kMagicLength = sizeof kMagic - 1;
constexpr qsizetype kNumberDigits = 16;
// A record's header line: its letter, the window's session, the record's number, the length of
// its text in bytes and the CRC-32 of that text, separated by blanks.
constexpr qsizetype kLongestLine = 1 + 1 + kNumberDigits + 1 + 20 + 1 + 10 + 1 + 8 + 1;
constexpr qsizetype kRecordLimit = qsizetype{1} << 30;
// The windows whose records a whole file keeps, at most: the newest.
constexpr std::size_t kWindowsKept = 64;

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

QByteArray Hex(std::uint64_t value, int width) {
  return QByteArray::number(static_cast<qulonglong>(value), 16).rightJustified(width, '0');
}

// Reads a number of the header line that ends at the next blank (or at `end`); false unless the
// digits fill the field.
template <typename T>
bool Field(const char*& at, const char* end, T& value, int base) {
  const char* stop =
      static_cast<const char*>(std::memchr(at, ' ', static_cast<std::size_t>(end - at)));
  if (stop == nullptr) {
    stop = end;
  }
  const auto [last, fault] = std::from_chars(at, stop, value, base);
  if (fault != std::errc() || last != stop || stop == at) {
    return false;
  }
  at = stop == end ? end : stop + 1;
  return true;
}

enum class Found { kWhole, kCut, kNone };

// Reads the header line of the record at `at`. kCut: the file ends inside the record, which
// could be the start of an appended one; kNone: the bytes are not a record.
Found ReadRecord(const QByteArray& bytes, qsizetype at, Record& record) {
  const char* const start = bytes.constData() + at;
  const char* const end = bytes.constData() + bytes.size();
  const auto* lineEnd = static_cast<const char*>(std::memchr(
      start, '\n', static_cast<std::size_t>(std::min<qsizetype>(end - start, kLongestLine))));
  const Kind* kind = KindOf(start[0]);
  if (lineEnd == nullptr) {
    const bool couldBe = end - start < kLongestLine && kind != nullptr && kind->appended &&
                         std::all_of(start + 1, end, [](char c) {
                           return c == ' ' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
                         });
    return couldBe ? Found::kCut : Found::kNone;
  }
  if (kind == nullptr || lineEnd - start < 2 + kNumberDigits || start[1] != ' ' ||
      start[2 + kNumberDigits] != ' ') {
    return Found::kNone;
  }
  const char* field = start + 2;
  std::uint64_t session = 0;
  std::uint64_t number = 0;
  qsizetype length = 0;
  std::uint32_t sum = 0;
  if (!Field(field, start + 2 + kNumberDigits, session, 16)) {
    return Found::kNone;
  }
  field = start + 3 + kNumberDigits;
  if (!Field(field, lineEnd, number, 10) || !Field(field, lineEnd, length, 10) ||
      lineEnd - field != 8 || !Field(field, lineEnd, sum, 16) || length > kRecordLimit) {
    return Found::kNone;
  }
  record = Record{kind->role, session, number, at, lineEnd + 1 - bytes.constData(), length, sum};
  if (length > bytes.size() - record.offset) {
    return Found::kCut;
  }
  return Found::kWhole;
}

// Where the next whole record whose check sum holds starts, from `from` on, or -1.
qsizetype NextRecord(const QByteArray& bytes, qsizetype from) {
  for (qsizetype at = from; at + 1 < bytes.size(); ++at) {
    Record record{};
    if (KindOf(bytes[at]) != nullptr && bytes[at + 1] == ' ' &&
        ReadRecord(bytes, at, record) == Found::kWhole && SumHolds(bytes, record)) {
      return at;
    }
  }
  return -1;
}

// Where the output text is cut to keep its newest part: at the last line break that leaves no
// more than is kept, or inside the first line when that alone is longer.
qsizetype KeptLength(const std::deque<Segment>& output) {
  qsizetype total = 0;
  for (const Segment& segment : output) {
    total += segment.text.size();
  }
  const qsizetype kept = History::kKeptOutput;
  if (total <= kept) {
    return total;
  }
  qsizetype start = total;
  for (auto it = output.rbegin(); it != output.rend(); ++it) {
    start -= it->text.size();
    if (start > kept) {
      continue;
    }
    const qsizetype from = std::min(kept - start, it->text.size() - 1);
    const qsizetype lineEnd = from >= 0 ? it->text.lastIndexOf(u'\n', from) : -1;
    if (lineEnd >= 0) {
      return start + lineEnd;
    }
  }
  // One line longer than the bound: never cut between the two halves of a surrogate pair.
  qsizetype at = 0;
  for (const Segment& segment : output) {
    if (at + segment.text.size() >= kept) {
      return segment.text[kept - at - 1].isHighSurrogate() ? kept - 1 : kept;
    }
    at += segment.text.size();
  }
  return kept;
}

// A window's record: how far the window had read, its process and its host. A window's newer
// record takes the place of its older one.
void PutWindow(std::vector<Window>& windows, std::uint64_t session, std::uint64_t number,
               const QString& text) {
  const QList<QStringView> fields = QStringView(text).split(u' ');
  Window window{session, number, 0, 0, {}};
  if (fields.size() == 3) {
    window.seen = fields[0].toULongLong();
    window.pid = fields[1].toLongLong();
    window.host = fields[2].toUtf8();
  }
  std::erase_if(windows, [&](const Window& w) { return w.session == session; });
  windows.push_back(window);
}

// What a window's record says it had read when it opened; 0 when there is no record of it.
std::uint64_t SeenBy(const std::vector<Window>& windows, std::uint64_t session) {
  for (const Window& window : windows) {
    if (window.session == session) {
      return window.seen;
    }
  }
  return 0;
}

// A change record's text read back; false when it is not one.
bool ReadChange(const QString& text, qsizetype& at, qsizetype& removed, QStringView& inserted) {
  const qsizetype lineEnd = text.indexOf(u'\n');
  const qsizetype blank = text.indexOf(u' ');
  if (lineEnd < 0 || blank < 0 || blank > lineEnd) {
    return false;
  }
  bool atRead = false;
  bool removedRead = false;
  at = QStringView(text).left(blank).toLongLong(&atRead);
  removed = QStringView(text).mid(blank + 1, lineEnd - blank - 1).toLongLong(&removedRead);
  inserted = QStringView(text).mid(lineEnd + 1);
  return atRead && removedRead && at >= 0 && removed >= 0;
}

// The window's text is the stretches it showed, in their order, brought together where the
// first of them stands, as an edit of the whole text would leave them. The change starts `at`
// characters into that text, splitting a stretch there, takes `removed` characters away from
// there on and puts the new text in their place, as a stretch of the window's own. Where the
// history has cut the window's text shorter than the window showed it, the change keeps to what
// is left, and past its end the new text goes after it.
void PutChange(Journal& journal, const QString& text, std::uint64_t session, std::uint64_t number,
               std::uint64_t seen) {
  qsizetype at = 0;
  qsizetype removed = 0;
  QStringView inserted;
  if (!ReadChange(text, at, removed, inserted)) {
    return;
  }
  std::deque<Segment>& output = journal.output;
  const auto shown = [&](const Segment& s) { return s.session == session || s.number <= seen; };
  const auto first = std::find_if(output.begin(), output.end(), shown);
  std::size_t end = std::stable_partition(first, output.end(), shown) - output.begin();
  std::size_t place = end;
  qsizetype before = 0;
  for (std::size_t i = first - output.begin(); i < end; ++i) {
    const qsizetype size = output[i].text.size();
    if (at < before + size) {
      const qsizetype into = at - before;
      place = i;
      if (into > 0) {
        Segment rest{output[i].text.mid(into), output[i].session, output[i].number};
        output[i].text.truncate(into);
        output.insert(output.begin() + static_cast<std::ptrdiff_t>(i + 1), std::move(rest));
        place = i + 1;
        ++end;
      }
      break;
    }
    before += size;
  }
  if (!inserted.isEmpty()) {
    output.insert(output.begin() + static_cast<std::ptrdiff_t>(place),
                  Segment{inserted.toString(), session, number});
    ++place;
    ++end;
  }
  while (removed > 0 && place < end) {
    const qsizetype take = std::min(removed, output[place].text.size());
    output[place].text.remove(0, take);
    removed -= take;
    if (output[place].text.isEmpty()) {
      output.erase(output.begin() + static_cast<std::ptrdiff_t>(place));
      --end;
    } else {
      ++place;
    }
  }
  journal.pieceAt = std::min(journal.pieceAt, output.size());
}

// One record's text taken in with its role, as record `number` of window `session`.
void Put(Journal& journal, Role role, const QString& text, std::uint64_t session,
         std::uint64_t number, std::uint64_t seen) {
  std::deque<Segment>& output = journal.output;
  switch (role) {
    case Role::kPiece: {
      const std::size_t at = std::min(journal.pieceAt, output.size());
      output.insert(output.begin() + static_cast<std::ptrdiff_t>(at), {text, session, number});
      journal.pieceAt = at + 1;
      break;
    }
    case Role::kEnd:
      output.push_back({text, session, number});
      break;
    case Role::kTop:
      output.push_front({text, session, number});
      ++journal.pieceAt;
      break;
    case Role::kEntry:
      journal.entries.push_back({text, session, number});
      break;
    case Role::kWindow:
      PutWindow(journal.windows, session, number, text);
      break;
    case Role::kEdit: {
      const auto shown = [&](const Segment& s) { return s.session == session || s.number <= seen; };
      const auto first = std::find_if(output.begin(), output.end(), shown);
      const auto at = first - output.begin();
      std::erase_if(output, shown);
      output.insert(output.begin() + std::min<qsizetype>(at, static_cast<qsizetype>(output.size())),
                    Segment{WithLineFeeds(text), session, number});
      journal.pieceAt = std::min(journal.pieceAt, output.size());
      break;
    }
    case Role::kChange:
      PutChange(journal, text, session, number, seen);
      break;
  }
}

}  // namespace

const Kind* KindOf(char letter) {
  for (const Kind& kind : kKinds) {
    if (kind.letter == letter) {
      return &kind;
    }
  }
  return nullptr;
}

char LetterOf(Role role) {
  for (const Kind& kind : kKinds) {
    if (kind.role == role) {
      return kind.letter;
    }
  }
  return '\0';
}

// Each CR LF becomes LF in one pass over the text.
QString WithLineFeeds(const QString& text) {
  if (!text.contains(u'\r')) {
    return text;
  }
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' || i + 1 == text.size() || text[i + 1] != u'\n') {
      plain += text[i];
    }
  }
  return plain;
}

QString ChangeText(qsizetype at, qsizetype removed, QStringView inserted) {
  QString text = QString::number(at) + u' ' + QString::number(removed) + u'\n';
  text += inserted;
  return text;
}

qsizetype HeaderLength() {
  return kMagicLength + 3 * (kNumberDigits + 1);
}

QByteArray HeaderLine(const Header& header) {
  return kMagic + Hex(header.generation, kNumberDigits) + ' ' +
         Hex(static_cast<std::uint64_t>(header.base), kNumberDigits) + ' ' +
         Hex(header.nextNumber, kNumberDigits) + '\n';
}

bool ReadHeader(const QByteArray& bytes, Header& header) {
  if (bytes.size() < HeaderLength() || !bytes.startsWith(kMagic) ||
      bytes[HeaderLength() - 1] != '\n') {
    return false;
  }
  const char* at = bytes.constData() + kMagicLength;
  const char* const lineEnd = bytes.constData() + HeaderLength() - 1;
  for (const char* field = at; field < lineEnd; field += kNumberDigits + 1) {
    if (field + kNumberDigits > lineEnd ||
        (field + kNumberDigits < lineEnd && field[kNumberDigits] != ' ')) {
      return false;
    }
  }
  std::uint64_t base = 0;
  if (!Field(at, lineEnd, header.generation, 16) || !Field(at, lineEnd, base, 16) ||
      !Field(at, lineEnd, header.nextNumber, 16)) {
    return false;
  }
  header.base = static_cast<qint64>(base);
  return true;
}

// The older format's records are read in one pass: P, A and K put on top of the output, at its
// end and on the entries; T holds the output as last written whole, E the entries then, one a
// line. The new file keeps their order, so the output reads as it did.
std::optional<QByteArray> FromVersion1(const QByteArray& bytes) {
  constexpr char kOldMagic[] = "Numora history 1 ";
  constexpr qsizetype kOldHeader = sizeof kOldMagic - 1 + kNumberDigits + 1;
  constexpr qsizetype kOldLongestLine = 1 + 1 + 10 + 1 + 8 + 1;
  if (bytes.size() < kOldHeader || !bytes.startsWith(kOldMagic) || bytes[kOldHeader - 1] != '\n') {
    return std::nullopt;
  }
  std::vector<std::pair<Role, QString>> output;
  QStringList entries;
  for (qsizetype at = kOldHeader; at < bytes.size();) {
    const char* const start = bytes.constData() + at;
    const qsizetype left = bytes.size() - at;
    const auto* lineEnd = static_cast<const char*>(
        std::memchr(start, '\n', static_cast<std::size_t>(std::min(left, kOldLongestLine))));
    if (lineEnd == nullptr) {
      if (left < kOldLongestLine) {
        break;  // the last save, cut short
      }
      return std::nullopt;
    }
    const char kind = start[0];
    const char* field = start + 2;
    qsizetype length = 0;
    std::uint32_t sum = 0;
    if (std::strchr("TEPAK", kind) == nullptr || kind == '\0' || start[1] != ' ' ||
        lineEnd - start < 12 || !Field(field, lineEnd, length, 10) || lineEnd - field != 8 ||
        !Field(field, lineEnd, sum, 16) || length > kRecordLimit) {
      return std::nullopt;
    }
    const qsizetype offset = lineEnd + 1 - bytes.constData();
    if (length > bytes.size() - offset) {
      break;  // the last save, cut short
    }
    if (Sum(bytes.constData() + offset, length) != sum) {
      return std::nullopt;
    }
    QString text = QString::fromUtf8(bytes.constData() + offset, length);
    switch (kind) {
      case 'T':
        output.emplace_back(Role::kPiece, std::move(text));
        break;
      case 'P':
        output.emplace_back(Role::kTop, std::move(text));
        break;
      case 'A':
        output.emplace_back(Role::kEnd, std::move(text));
        break;
      case 'E':
        entries = text.isEmpty() ? QStringList() : text.split(u'\n');
        break;
      default:
        entries.append(std::move(text));
    }
    at = offset + length;
  }
  if (entries.size() > History::kKeptEntries) {
    entries.erase(entries.begin(), entries.end() - History::kKeptEntries);
  }
  QByteArray records;
  std::uint64_t number = 1;
  for (const QString& entry : entries) {
    PutRecord(records, Role::kEntry, 0, number++, entry);
  }
  for (const auto& [role, text] : output) {
    PutRecord(records, role, 0, number++, text);
  }
  return HeaderLine({0, HeaderLength() + records.size(), number}) + records;
}

// The text is encoded straight into `out`, past room for the longest header line, and moved up
// to its place once its length and sum are known, so that a long text is not held twice.
void PutRecord(QByteArray& out, Role role, std::uint64_t session, std::uint64_t number,
               QStringView text) {
  const qsizetype at = out.size();
  QStringEncoder encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  out.resize(at + kLongestLine + encoder.requiredSpace(text.size()));
  char* const bytes = out.data() + at + kLongestLine;
  const qsizetype length = encoder.appendToBuffer(bytes, text) - bytes;
  const QByteArray line = LetterOf(role) + (' ' + Hex(session, kNumberDigits)) + ' ' +
                          QByteArray::number(static_cast<qulonglong>(number)) + ' ' +
                          QByteArray::number(length) + ' ' + Hex(Sum(bytes, length), 8) + '\n';
  std::memmove(out.data() + at + line.size(), bytes, static_cast<std::size_t>(length));
  std::memcpy(out.data() + at, line.constData(), static_cast<std::size_t>(line.size()));
  out.resize(at + line.size() + length);
}

QString TextOf(const QByteArray& bytes, const Record& record) {
  return QString::fromUtf8(bytes.constData() + record.offset, record.length);
}

bool SumHolds(const QByteArray& bytes, const Record& record) {
  return Sum(bytes.constData() + record.offset, record.length) == record.sum;
}

// Records follow one another; where one is not whole, the next whole one is looked for byte by
// byte, so that damage in one place loses only what it touches.
Scan ScanRecords(const QByteArray& bytes, qsizetype from, qint64 base, bool checkSums) {
  Scan scan;
  scan.end = bytes.size();
  if (bytes.size() < base) {
    scan.damage = QStringLiteral("the file is %1 bytes, shorter than the %2 it was written with")
                      .arg(bytes.size())
                      .arg(base);
  }
  for (qsizetype at = from; at < bytes.size();) {
    Record record{};
    const Found found = ReadRecord(bytes, at, record);
    if (found == Found::kWhole && (!checkSums || SumHolds(bytes, record))) {
      scan.records.push_back(record);
      at = record.offset + record.length;
      continue;
    }
    const qsizetype next = NextRecord(bytes, at + 1);
    const Kind* kind = KindOf(bytes[at]);
    if (found == Found::kCut && next < 0 && at >= base && kind != nullptr && kind->appended) {
      scan.end = at;
      break;
    }
    if (scan.damage.isEmpty()) {
      scan.damage = found == Found::kWhole
                        ? QStringLiteral("a record whose check sum fails at byte %1")
                    : found == Found::kCut ? QStringLiteral("a record cut short at byte %1")
                                           : QStringLiteral("bytes that are no record at byte %1");
      scan.damage = scan.damage.arg(at);
    }
    if (next < 0) {
      break;
    }
    at = next;
  }
  return scan;
}

void Journal::Replay(const QByteArray& bytes, const std::vector<Record>& records) {
  for (const Record& record : records) {
    nextNumber = std::max(nextNumber, record.number + 1);
    Put(*this, record.role, TextOf(bytes, record), record.session, record.number,
        SeenBy(windows, record.session));
  }
}

void Journal::Apply(Role role, const QString& text, std::uint64_t session, std::uint64_t seen) {
  Put(*this, role, text, session, nextNumber++, seen);
}

void Journal::Bound() {
  if (entries.size() > static_cast<std::size_t>(History::kKeptEntries)) {
    entries.erase(entries.begin(), entries.end() - History::kKeptEntries);
  }
  qsizetype keep = KeptLength(output);
  for (auto it = output.begin(); it != output.end(); ++it) {
    if (keep < it->text.size()) {
      it->text.truncate(keep);
      output.erase(it + (keep > 0 ? 1 : 0), output.end());
      break;
    }
    keep -= it->text.size();
  }
}

QString Journal::OutputText(qsizetype most) const {
  QString text;
  for (const Segment& segment : output) {
    if (text.size() > most) {
      break;
    }
    text += segment.text;
  }
  return text;
}

// Adjacent stretches of output go into one piece when no window still open could tell them
// apart: all of them older than what every such window read, or of one window and on the same
// side of what each such window read. An edit later replaces whole pieces, so a piece never
// mixes text a window showed with text it did not.
qint64 Journal::Write(const std::function<bool(const QByteArray&)>& write) const {
  std::vector<Window> open = windows;
  std::sort(open.begin(), open.end(),
            [](const Window& a, const Window& b) { return a.number > b.number; });
  if (open.size() > kWindowsKept) {
    open.resize(kWindowsKept);
  }
  std::vector<std::uint64_t> marks;
  for (const Window& window : open) {
    marks.push_back(window.seen);
  }
  std::sort(marks.begin(), marks.end());
  const auto label = [&](const Segment& s) -> std::pair<std::uint64_t, std::ptrdiff_t> {
    if (marks.empty() || s.number <= marks.front()) {
      return {0, -1};
    }
    return {s.session, std::lower_bound(marks.begin(), marks.end(), s.number) - marks.begin()};
  };

  qint64 size = 0;
  QByteArray out = HeaderLine(Header{0, 0, nextNumber});
  const auto flush = [&](bool always) {
    if (!always && out.size() < 1024 * 1024) {
      return true;
    }
    if (!write(out)) {
      return false;
    }
    size += out.size();
    out.clear();
    return true;
  };
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    PutRecord(out, Role::kWindow, it->session, it->number,
              QStringLiteral("%1 %2 %3")
                  .arg(it->seen)
                  .arg(it->pid)
                  .arg(QString::fromUtf8(it->host.isEmpty() ? QByteArray("-") : it->host)));
  }
  for (const Segment& entry : entries) {
    PutRecord(out, Role::kEntry, entry.session, entry.number, entry.text);
    if (!flush(false)) {
      return -1;
    }
  }
  QString piece;
  std::pair<std::uint64_t, std::ptrdiff_t> pieceLabel{};
  std::uint64_t pieceNumber = 0;
  const auto putPiece = [&] {
    if (piece.isEmpty()) {
      return true;
    }
    PutRecord(out, Role::kPiece, pieceLabel.first, pieceNumber, piece);
    piece.clear();
    pieceNumber = 0;
    return flush(false);
  };
  for (const Segment& segment : output) {
    const auto own = label(segment);
    if (own != pieceLabel && !putPiece()) {
      return -1;
    }
    pieceLabel = own;
    pieceNumber = std::max(pieceNumber, segment.number);
    QStringView rest = segment.text;
    while (piece.size() + rest.size() > kPieceLength) {
      const qsizetype room = kPieceLength - piece.size();
      qsizetype cut = rest.left(room).lastIndexOf(u'\n') + 1;
      if (cut == 0 && !piece.isEmpty()) {
        if (!putPiece()) {
          return -1;
        }
        pieceNumber = segment.number;
        continue;
      }
      if (cut == 0) {
        cut = rest[room - 1].isHighSurrogate() ? room - 1 : room;
      }
      piece += rest.left(cut);
      rest = rest.mid(cut);
      if (!putPiece()) {
        return -1;
      }
      pieceNumber = segment.number;
    }
    piece += rest;
  }
  if (!putPiece() || !flush(true)) {
    return -1;
  }
  return size;
}

// A window of this host whose process is gone is closed; of another host nothing is known.
bool MayRun(const Window& window) {
  if (window.host != QSysInfo::machineHostName().toUtf8() || window.pid <= 0) {
    return window.pid > 0;
  }
  return ::kill(static_cast<pid_t>(window.pid), 0) == 0 || errno != ESRCH;
}

}  // namespace numora::history
