#!/usr/bin/python3
# The working day in miniature on the real program, driven through the accessibility bus as a
# person (or a screen reader's user) does: log in, set up a room, a dish, an order method and a
# payment method, book a caller whose line arrives on the caller-ID socket, open the bill, order
# by quick key, check out. Every screen visited must name each input, list and button (what a
# screen reader says); the database must hold what the screens said was done. Run by smoke.sh,
# which starts the program; the first argument is the program's name on the bus.
import datetime
import os
import re
import socket
import sqlite3
import subprocess
import sys
import time

import pyatspi

APP = sys.argv[1]
DATA = os.environ['SMOKE_DATA']
CALLER_SOCKET = os.environ['SMOKE_CALLER_SOCKET']
BEGAN = time.time()

# Roles a person types into, chooses from or presses. Read-only texts (the tiles) are read out by
# their text; they are no inputs.
EDIT_ROLES = {'text', 'password text', 'entry'}
CONTROL_ROLES = {'spin button', 'combo box', 'list', 'list box', 'table', 'tree', 'tree table', 'push button',
                 'toggle button', 'check box', 'radio button', 'slider', 'date editor'}
# An object name ("SG_Room", "edtName") says nothing to a person.
IDENTIFIER = re.compile(r'^[A-Za-z]+_[A-Za-z0-9_]*$|^[a-z]{2,4}[A-Z][A-Za-z0-9]*$')
KEY_RETURN = 0xff0d

unnamed = []


def fail(text):
    print('smoke: ' + text)
    if os.environ.get('SMOKE_SHOT'):  # for a person looking into a failure: the screen as it was
        os.system('import -window root %s' % os.environ['SMOKE_SHOT'])
    sys.exit(1)


def step(text):
    print('smoke: %5.1f s  %s' % (time.time() - BEGAN, text), flush=True)


# ---- finding ------------------------------------------------------------------------------

def application(timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        for a in pyatspi.Registry.getDesktop(0):
            if a is not None and (a.name or '').lower() == APP.lower():
                return a
        time.sleep(0.2)
    fail('the program did not appear on the accessibility bus')


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def descendants(root, pred):
    """The shown nodes under root that pred accepts; hidden subtrees are not walked."""
    found = []

    def walk(node):
        for i in range(node.childCount):
            try:
                child = node.getChildAtIndex(i)
                if child is None or not showing(child):
                    continue
                if pred(child):
                    found.append(child)
                walk(child)
            except Exception:
                continue
    walk(root)
    return found


def first(root, pred):
    found = descendants(root, pred)
    return found[0] if found else None


def wait_for(what, probe, timeout=15):
    end = time.time() + timeout
    while True:
        found = probe()
        if found:
            return found
        if time.time() > end:
            fail('did not appear: ' + what)
        time.sleep(0.1)


def plain(text):
    # Captions space their characters out ("退 出"); a person hears the same word.
    return (text or '').replace(' ', '').strip().rstrip(':：')


def labels_of(node):
    """The texts of the captions that label the node (a label whose buddy it is)."""
    texts = []
    try:
        for relation in node.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                texts += [plain(relation.getTarget(i).name) for i in range(relation.getNTargets())]
    except Exception:
        pass
    return [t for t in texts if t]


def called(node, name):
    # A caption may end in its shortcut's letter ("新 增&v" shows as "新 增v").
    own, wanted = plain(node.name), plain(name)
    with_key = len(own) == len(wanted) + 1 and own.startswith(wanted) and own[-1].isascii() and own[-1].isalpha()
    return own == wanted or with_key or wanted in labels_of(node)


class Screen:
    """What a window shows, walked once (each question to the bus costs a round trip)."""

    def __init__(self, root):
        self.root = root
        self.nodes = [(n, n.getRoleName()) for n in descendants(root, lambda n: True)]

    def find(self, role, name):
        return next((n for n, r in self.nodes if r == role and called(n, name)), None)

    def get(self, role, name):
        found = self.find(role, name)
        if found is None:
            fail('no %s %r on the screen' % (role, name))
        return found


def screen_with(root, role, name, timeout=15):
    """The screen of root once it shows the control of the role called name."""
    return wait_for('%s %r' % (role, name), lambda: (lambda s: s if s.find(role, name) else None)(Screen(root)),
                    timeout)


def named(root, role, name, timeout=15):
    """The shown control of the role called name, by its own name or by its caption (a choice
    box on this desktop is called by the entry it shows and labelled by its caption)."""
    return screen_with(root, role, name, timeout).get(role, name)


def window(app, role, title=None, timeout=15):
    """A shown top-level window of the program: 'frame', 'dialog' or 'alert' (a message box)."""
    def probe():
        for w in app:
            if w is not None and showing(w) and w.getRoleName() == role and (title is None or title in (w.name or '')):
                return w
        return None
    return wait_for('%s %s' % (role, title or ''), probe, timeout)


def main_window(app):
    return window(app, 'frame', 'Talvori')


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except Exception:
        return ''


def entries_of(combo):
    return [c.name for c in pyatspi.findAllDescendants(combo, lambda c: c.getRoleName() == 'list item')]


def message_texts(box):
    return [n.name for n in pyatspi.findAllDescendants(box, lambda n: n.getRoleName() == 'label')]


def open_message(app):
    for w in app:
        if w is not None and showing(w) and w.getRoleName() == 'alert':
            return w
    return None


# ---- acting -------------------------------------------------------------------------------

def click(node, settle=0.15):
    # With the mouse, as a person clicks: an accessibility action would wait for a modal window
    # that the click opens to close again.
    x, y, w, h = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + w // 2, y + h // 2, 'b1c')
    time.sleep(settle)


def type_text(field, text):
    field.queryEditableText().setTextContents(text)


def keys(text):
    for ch in text:
        pyatspi.Registry.generateKeyboardEvent(0, ch, pyatspi.KEY_STRING)
        time.sleep(0.03)


def press_key(keysym, settle=0.2):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    time.sleep(settle)


def open_form(app, item):
    """Opens a working form by its menu item (a menu runs its item without waiting for it)."""
    entry = wait_for('menu item ' + item, lambda: pyatspi.findDescendant(
        main_window(app), lambda n: n.getRoleName() == 'menu item' and plain(n.name) == plain(item)))
    entry.queryAction().doAction(0)
    time.sleep(0.2)


def choose(combo, text):
    click(combo, 0.1)
    entry = wait_for('entry %r' % text, lambda: first(
        combo, lambda n: n.getRoleName() in ('list item', 'menu item') and plain(n.name) == plain(text)))
    click(entry)


def answer(app, expected):
    """The message box that says expected: its names checked, closed with its button."""
    box = window(app, 'alert')
    texts = message_texts(box)
    if not any(expected in (t or '') for t in texts):
        fail('expected the message %r, got %r' % (expected, texts))
    check_names(box, 'message box ' + expected)
    click(first(box, lambda n: n.getRoleName() == 'push button'), 0.3)


# ---- the names a screen reader says -------------------------------------------------------

def check_names(shown, screen):
    """Every input, list and button of the screen (a Screen, or a window to walk) has a name."""
    if os.environ.get('SMOKE_SHOTS'):  # a folder: each screen checked, as a picture to look at
        os.system("import -window root '%s/%s.png'" % (os.environ['SMOKE_SHOTS'], screen))
    if not isinstance(shown, Screen):
        shown = Screen(shown)
    for n, role in shown.nodes:
        editable = role in EDIT_ROLES and n.getState().contains(pyatspi.STATE_EDITABLE)
        if not editable and role not in CONTROL_ROLES:
            continue
        name = plain(n.name)
        if role == 'combo box' and name in [plain(e) for e in entries_of(n)]:
            name = ''  # called by the entry it shows: its caption is what names it
        if not name and labels_of(n):
            name = labels_of(n)[0]
        if not name or IDENTIFIER.match(name):
            x, y, _, _ = n.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            unnamed.append('%s: %s at (%d, %d) %s' % (screen, role, x, y, 'called %r' % n.name if name else 'has no name'))


def database(sql):
    """The rows of a query on the program's database, every value as text ("38", "JF4")."""
    def text(value):
        return '%g' % value if isinstance(value, float) else str(value).strip()
    server = os.environ.get('SMOKE_PG_DATABASE')
    if server:
        out = subprocess.run(['psql', '-X', '-q', '-At', '-F', '\x1f', '-d', server, '-c', sql],
                             capture_output=True, text=True)
        if out.returncode != 0:
            fail('cannot read the database: ' + out.stderr)
        return [tuple(text(float(v)) if re.fullmatch(r'-?[0-9.]+', v) else v.strip() for v in line.split('\x1f'))
                for line in out.stdout.splitlines()]
    with sqlite3.connect(os.path.join(DATA, 'zorvadatabase')) as con:
        return [tuple(text(v) for v in row) for row in con.execute(sql).fetchall()]


# ---- the day ------------------------------------------------------------------------------

def log_in(app):
    step('login')
    login = window(app, 'dialog', timeout=20)
    check_names(login, 'login window')
    fields = descendants(login, lambda n: n.getRoleName() in ('text', 'password text'))
    type_text(fields[0], '0')
    type_text(fields[1], '1')
    click(named(login, 'push button', '进入系统'), 0.3)
    # The room board comes a moment after the main window; a person waits for it.
    window(app, 'frame', '客房状态', timeout=20)
    check_names(main_window(app), 'main window')


def add_entry(app, item, fields, choices=()):
    """One row of a master-data list, entered and added as a person does."""
    step(item)
    open_form(app, item)
    form = screen_with(main_window(app), 'text', fields[0][0])
    for caption, value in list(choices) + [('选择是否有效', '有效')]:
        choose(form.get('combo box', caption), value)
    for caption, value in fields:
        type_text(form.get('text', caption), value)
    check_names(form, item)
    click(form.get('push button', '新增'), 0.3)

    # Added without a word (the list shows it), or refused with a box.
    table = next(n for n, r in form.nodes if r == 'table')

    def listed():
        box = open_message(app)
        if box is not None:
            fail('%s refused: %r' % (item, message_texts(box)))
        return first(table, lambda n: n.getRoleName() == 'table cell' and plain(n.name) == fields[0][1])
    wait_for(fields[0][1] + ' listed', listed, 5)


def set_up_restaurant(app):
    # A fresh database has no rooms, menu, order or payment methods.
    add_entry(app, '房台大类编辑', [('输入房台大类名称', '包间')])
    add_entry(app, '房台项目明细', [('输入房台名称', '牡丹厅'), ('输入房台容量', '10')], [('选择房台类型', '包间')])
    add_entry(app, '酒菜大类编辑', [('输入酒菜大类名称', '热菜')])
    add_entry(app, '酒菜类别编辑', [('输入酒菜类别名称', '炒菜')], [('选择酒菜大类', '热菜')])
    add_entry(app, '酒菜项目明细',
              [('输入酒菜菜称', '宫保鸡丁'), ('输入酒菜单位', '份'), ('输入酒菜价格(元)', '38'),
               ('输入酒菜成本价(元)', '12'), ('输入拼音快捷方式', 'GBJD')], [('选择酒菜类别', '炒菜')])
    add_entry(app, '点单方式', [('输入收费方式', '正常')], [('选择收费方式', '收费')])
    add_entry(app, '付款方式', [('输入付款方式', '现金')])


def a_day_to_work_in():
    """The party is booked a few minutes ahead, today: in a day's last minutes, wait for the next."""
    now = datetime.datetime.now()
    midnight = datetime.datetime.combine(now.date() + datetime.timedelta(days=1), datetime.time())
    if midnight - now < datetime.timedelta(minutes=5):
        step('waiting for the new day')
        time.sleep((midnight - now).total_seconds() + 5)


def book_the_caller(app):
    step('booking the caller on line 1')
    main = main_window(app)
    click(named(main, 'push button', '预定'), 0.5)
    line = named(main, 'panel', '接线1')
    panel = screen_with(line, 'text', '电话号码')
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.connect(CALLER_SOCKET)
        s.sendall(b'113800138000\n')
    phone = panel.get('text', '电话号码')
    wait_for("the caller's number", lambda: '13800138000' in text_of(phone), 6)
    check_names(main, 'booking form')
    # A new caller: the file first, then the booking.
    type_text(panel.get('text', '姓名'), '张先生')
    choose(panel.get('combo box', '性别'), '男')
    click(panel.get('push button', '保存s'), 0.3)
    answer(app, '保存成功')
    start = datetime.datetime.now() + datetime.timedelta(minutes=3)
    panel.get('spin button', '时').queryValue().currentValue = start.hour
    panel.get('spin button', '分').queryValue().currentValue = start.minute
    time.sleep(0.2)
    choose(panel.get('combo box', '房台类型'), '包间')
    room = panel.get('combo box', '房台编号')
    offered = next((e for e in entries_of(room) if '牡丹厅' in (e or '')), None)
    if offered is None:
        fail('the room is not offered: %r' % entries_of(room))
    choose(room, offered)
    click(panel.get('push button', '确认a'), 0.3)
    answer(app, '成功')
    booked = database("SELECT SERV_NAME, ROOM_NAME, PAY_STATE, SUBSTR(PREPARE_TIME, 1, 16) FROM DESTINE")
    if booked != [('张先生', '牡丹厅', 'JF0', start.strftime('%Y-%m-%d %H:%M'))]:
        fail('the booking was not stored as made: %r' % booked)
    return start


def choose_the_party(app, start):
    step('front-desk list')
    open_form(app, '点菜结帐')
    main = main_window(app)
    choose(named(main, 'combo box', '午晚选择'), '晚餐' if start.hour > 15 else '午餐')
    tile = wait_for("the party's tile", lambda: first(
        main, lambda n: n.getRoleName() == 'text' and '牡丹厅' in text_of(n) and '未消费' in text_of(n)))
    check_names(main, 'front-desk list')
    click(tile, 0.3)


def order_by_quick_key(app):
    step('ordering')
    click(named(main_window(app), 'push button', '点单'), 0.8)
    ordering = screen_with(window(app, 'dialog', '点单'), 'text', '快捷键')
    check_names(ordering, 'ordering window')
    click(ordering.get('text', '快捷键'), 0.1)
    keys('gbjd')
    press_key(KEY_RETURN)  # to the results
    press_key(KEY_RETURN)  # picks the first one, on to the quantity
    if plain(text_of(ordering.get('text', '名称'))) != '宫保鸡丁':
        fail('the quick key did not pick the dish')
    press_key(KEY_RETURN)  # to the confirming field
    press_key(KEY_RETURN)  # saves
    answer(app, '保存成功')
    click(ordering.get('push button', '退出'), 0.5)
    ordered = database("SELECT RESOURCE_NAME, RESOURCE_NUM, UNIT_CHARGE FROM BILL")
    if ordered != [('宫保鸡丁', '1', '38')]:
        fail('the ordered line is not on the bill: %r' % ordered)


def check_out(app):
    step('checkout')
    click(named(main_window(app), 'push button', '结帐'), 0.8)
    checkout = screen_with(window(app, 'dialog', 'Talvori只记录结帐方式'), 'push button', '确认帐单')
    check_names(checkout, 'checkout window')
    click(checkout.get('push button', '确认帐单'), 0.3)
    answer(app, '结账成功')
    click(checkout.get('push button', '退出'), 0.5)
    paid = database("SELECT D.PAY_STATE, P.DUE_CHARGE FROM DESTINE D JOIN CONSUME C ON C.DESTINE_ID = D.DESTINE_ID "
                    "JOIN PAY_BILL P ON P.BILL_ID = C.BILL_ID")
    if paid != [('JF4', '38')]:
        fail('the bill is not paid as the screen said: %r' % paid)


def main():
    a_day_to_work_in()
    app = application()
    log_in(app)
    set_up_restaurant(app)
    start = book_the_caller(app)
    choose_the_party(app, start)
    order_by_quick_key(app)
    check_out(app)
    step('done')
    if unnamed:
        print('smoke: controls a screen reader cannot name:')
        for problem in unnamed:
            print('  ' + problem)
        sys.exit(1)
    print('smoke: the day held; every input, list and button visited is named')


main()
