#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace numora {

// What the window keeps from one run to the next: the output box's text (line breaks as LF,
// newest report first) and the entries Up and Down recall, oldest first.
struct History {
  // The output box keeps its newest 16 Mi characters: the lines that fit whole, or the start of
  // a first line longer than that.
  static constexpr qsizetype kKeptOutput = qsizetype{16} * 1024 * 1024;
  // How many of the latest entries Up and Down can recall.
  static constexpr qsizetype kKeptEntries = 1000;

  QString output;
  QStringList recalled;
};

// Cuts an output text to the newest part that is kept.
void KeepNewest(QString& output);
// Puts `top` on top of an output text, and keeps the newest part of the two.
void PrependKept(QString& output, const QString& top);

// The history file as it is read at start. Reading comes in two steps, so that the window can
// show the newest reports at once and take in the rest once it is on the screen: Open reads the
// start of the output text, Finish the whole history. The file is a header line followed by
// records, each with its own length and check sum; a record cut short at the end of the file is
// what a kill during a save leaves behind, and is dropped.
class HistoryReader {
 public:
  // About this many characters of the output's newest text, more than the output box shows, are
  // read by Open.
  static constexpr qsizetype kFirstPart = 4 * 1024;

  // Reads the newest part of the output from `path`. A missing file is an empty history; a file
  // that cannot be read or is not a history file gives nullopt, with `fault` saying why.
  static std::optional<HistoryReader> Open(const QString& path, QString& fault);

  // The newest part of the output text, its check sums not yet checked; no entries.
  const History& first() const { return first_; }
  // Whether the output text holds more than first().output.
  bool HasRest() const { return !complete_; }
  // The whole history, cut to what is kept, which starts with first(); nullopt, with `fault`
  // saying why, when any of the file is not what Numora wrote.
  std::optional<History> Finish(QString& fault);

  // Renames a file that could not be read aside, to the first free name with a ".bad" suffix,
  // and returns that name (empty if it could not be renamed).
  static QString PutAside(const QString& path);

 private:
  struct Record {
    char kind;
    qsizetype offset;
    qsizetype length;
    std::uint32_t sum;
  };
  bool Decode(const Record& record, QString& text, QString& fault) const;

  std::unique_ptr<QFile> file_;  // mapped while it is read
  QByteArray bytes_;
  std::vector<Record> entries_;  // the recall list's records, in the file's order
  std::vector<Record> order_;    // the output's records in the order their text stands in the box
  bool complete_ = true;         // whether first_.output holds all of their text
  History first_;
};

// Saves a window's history into its file, away from the window's thread so that no key waits for
// the disk. The window tells it each change as it happens and hands them over with Save; the
// saver puts them on the end of the file as checked records, or, when the file has grown by more
// than kJournal since it was last written whole, when the last save was another window's, or when
// the user changed the output box, writes a whole new file that replaces the old one in one
// rename. Every window is a session of its own: a file that another window wrote last is replaced
// whole, never added to, so a file never mixes two windows' histories.
class HistorySaver {
 public:
  // How much the records added since the file was last written whole may hold.
  static constexpr qint64 kJournal = 1024 * 1024;

  explicit HistorySaver(QString path);
  // Hands over what is left and waits until it is saved.
  ~HistorySaver();
  HistorySaver(const HistorySaver&) = delete;
  HistorySaver& operator=(const HistorySaver&) = delete;

  // The history the window starts from; nothing is saved before it is given.
  void Begin(History start);
  // A report put on top of the output box, a count written at its end, an entry kept for recall,
  // and the whole output text after the user changed it.
  void Prepend(const QString& text) { Add('P', text); }
  void Append(const QString& text) { Add('A', text); }
  void Keep(const QString& entry) { Add('K', entry); }
  void Replace(const QString& output) { Add('O', output); }
  // Forgets the changes told and not yet handed over.
  void Discard() { pending_.clear(); }
  // Whether changes wait to be handed over.
  bool Pending() const { return !pending_.empty(); }
  // Hands the changes told so far to the saving thread.
  void Save();
  // Saves what is handed over, then returns.
  void Wait();

  // The file's first line for a session.
  static QByteArray Header(const QByteArray& session);

 private:
  struct Change {
    char kind;
    QString text;
  };
  void Add(char kind, const QString& text);
  void Run();
  void Apply(const std::vector<Change>& changes);
  bool AddRecords(const std::vector<Change>& changes);
  bool WriteWhole();
  void Failed(const QString& what);

  const QString path_;
  const QByteArray header_;
  bool begun_ = false;
  std::vector<Change> pending_;  // told, not yet handed over (the window's thread only)

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::vector<Change>> queue_;
  std::optional<History> start_;
  bool busy_ = false;
  bool stop_ = false;

  // The saving thread's own: the history as saved, and what the file holds beyond it.
  History saved_;
  qint64 journal_ = 0;
  bool whole_ = true;  // the next save writes the whole file
  bool reported_ = false;
  std::thread thread_;
};

}  // namespace numora
