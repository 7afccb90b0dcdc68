# Most of a Qt library file's compile time goes to Qt's headers: desktop/
# and ui/ compile them once, into a precompiled header made with the first
# of them. quillon_desktop and quillon_ui are compiled with the same flags
# (ui passes on desktop's Qt modules), so the second reuses the first's;
# -Winvalid-pch with -Werror stops the build if ever it does not fit. (The
# standard library's headers alone cost the engine and cli/ too little to pay
# for one.)
function(quillon_qt_library_pch target)
    target_compile_options(${target} PRIVATE -Winvalid-pch)
    get_property(owner GLOBAL PROPERTY quillon_qt_library_pch)
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
        return()
    endif()
    set_property(GLOBAL PROPERTY quillon_qt_library_pch ${target})
    # Class headers, not the module headers: QtGui's pulls in <windows.h>
    # on Windows, whose macros would reach every file.
    target_precompile_headers(${target} PRIVATE
        <algorithm> <functional> <memory> <optional> <string> <string_view> <vector>
        <QObject> <QString> <QStringList> <QTimer> <QWidget> <QWindow>
        <QPlainTextEdit> <QTextDocument> <QTextCursor> <QLineEdit> <QLabel> <QPushButton>)
endfunction()
