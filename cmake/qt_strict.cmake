# Qt's strictness switches, for every Qt target of the project through one
# interface target: no implicit conversions between 8-bit strings and
# QString or QByteArray, no Qt keyword macros (signals, slots, emit), no
# foreach, no narrowing in connections. quillon_desktop passes it on to
# everything that links it, and so does quillon_ui.
add_library(quillon_qt_strict INTERFACE)
target_compile_definitions(quillon_qt_strict INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_KEYWORDS
    QT_NO_FOREACH
    QT_NO_JAVA_STYLE_ITERATORS
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
)
