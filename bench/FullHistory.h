#pragma once

#include <QDir>
#include <QString>
#include <algorithm>
#include <iterator>

#include "window/FormNumora.h"
#include "window/History.h"

namespace numora::bench {

// An output text of reports, the newest first, just under what the history keeps.
inline QString FullOutput() {
  const QString reports[] = {
      QStringLiteral("(3 + 2)*5\n 25\n\n"),
      QStringLiteral("2 + 3*4\n 14\n\n"),
      QStringLiteral("Error\n  01, Missing Bracket, \"2*(3\"\n\n"),
      QStringLiteral("(1.5 + 2)*3 - 4/8 + 2^3\n 18\n\n"),
  };
  QString text;
  text.reserve(History::kKeptOutput);
  for (std::size_t i = 0;; ++i) {
    const QString& report = reports[i % std::size(reports)];
    if (text.size() + report.size() > History::kKeptOutput) {
      return text;
    }
    text += report;
  }
}

// Writes a history file holding a full output box and a full recall list into `folder`, as two
// windows open at once save it: each puts its reports on top and keeps its entries in turn, a
// thousand reports at a time.
inline void WriteFullHistory(const QString& folder) {
  const QString path = QDir(folder).filePath(QLatin1String(FormNumora::kHistoryFile));
  HistorySaver first(path);
  HistorySaver second(path);
  HistorySaver* const windows[] = {&first, &second};
  for (HistorySaver* window : windows) {
    window->Begin(0);
  }
  const QString output = FullOutput();
  qsizetype end = output.size();
  for (int turn = 0; end > 0; ++turn) {
    HistorySaver& window = *windows[turn % 2];
    // The oldest reports are saved first: the output's end.
    for (int i = 0; i < 1000 && end > 0; ++i) {
      const qsizetype found = end >= 3 ? output.lastIndexOf(QStringLiteral("\n\n"), end - 3) : -1;
      const qsizetype start = found < 0 ? 0 : found + 2;
      window.Prepend(output.mid(start, end - start));
      end = start;
    }
    window.Wait();
  }
  for (int i = 0; i < History::kKeptEntries; ++i) {
    windows[i % 2]->Keep(QStringLiteral("(1.5+2)*3-4/8+2^%1").arg(i));
  }
  first.Wait();
  second.Wait();
}

}  // namespace numora::bench
