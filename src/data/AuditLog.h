#pragma once

#include <QDate>
#include <QString>

class ResultGrid;

// The audit log: one row per action that changes bookings, bills, payments, customers, staff,
// rights or settings, written in the action's own transaction so it exists exactly when the
// change does.
namespace AuditLog {

// Writes one row inside the caller's transaction: now (appClock()), the logged-in staff member
// (appState().UserId; NULL when nobody is logged in), the action word, the keys
// ("DESTINE_ID=12 ROOM_ID=3"), a short text.
// False (after the statement's error box) when the row could not be written.
bool Write(const QString &action, const QString &keys, const QString &text = {});

// Rows from firstDay 00:00:00 to lastDay 23:59:59, newest first, optionally of one staff
// member (0 = everybody), into a grid: time, staff number and name, action, keys, text.
// False (after the statement's error box, the grid emptied) when the rows could not be read.
bool List(ResultGrid &grid, const QDate &firstDay, const QDate &lastDay, int managerId = 0);

} // namespace AuditLog
