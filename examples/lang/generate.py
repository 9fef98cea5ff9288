#!/usr/bin/env python3
"""Writes the sample message files en.txt and ko.txt beside this script:
UTF-16 LE with the FF FE mark and CR LF line ends. Run it after editing the
tables below; the generated files are committed."""
import pathlib

# (key, English, Korean); a text of None marks a section comment, and a
# text that starts with "=" is a reference line to another key.
ENTRIES = [
    (None, "Menus", "메뉴"),
    ("MENU_FILE", "&File", "파일(&F)"),
    ("MENU_FILE_NEW", "&New\\tCtrl+N", "새로 만들기(&N)\\tCtrl+N"),
    ("MENU_FILE_OPEN", "&Open...\\tCtrl+O", "열기(&O)...\\tCtrl+O"),
    ("MENU_FILE_SAVE", "&Save\\tCtrl+S", "저장(&S)\\tCtrl+S"),
    ("MENU_FILE_SAVE_AS", "Save &As...", "다른 이름으로 저장(&A)..."),
    ("MENU_FILE_PRINT", "&Print...\\tCtrl+P", "인쇄(&P)...\\tCtrl+P"),
    ("MENU_FILE_RECENT", "Recent &Files", "최근 파일(&F)"),
    ("MENU_FILE_EXIT", "E&xit", "끝내기(&X)"),
    ("MENU_EDIT", "&Edit", "편집(&E)"),
    ("MENU_EDIT_UNDO", "&Undo\\tCtrl+Z", "실행 취소(&U)\\tCtrl+Z"),
    ("MENU_EDIT_REDO", "&Redo\\tCtrl+Y", "다시 실행(&R)\\tCtrl+Y"),
    ("MENU_EDIT_CUT", "Cu&t\\tCtrl+X", "잘라내기(&T)\\tCtrl+X"),
    ("MENU_EDIT_COPY", "&Copy\\tCtrl+C", "복사(&C)\\tCtrl+C"),
    ("MENU_EDIT_PASTE", "&Paste\\tCtrl+V", "붙여넣기(&P)\\tCtrl+V"),
    ("MENU_EDIT_FIND", "&Find...\\tCtrl+F", "찾기(&F)...\\tCtrl+F"),
    ("MENU_EDIT_REPLACE", "R&eplace...\\tCtrl+H", "바꾸기(&E)...\\tCtrl+H"),
    ("MENU_VIEW", "&View", "보기(&V)"),
    ("MENU_VIEW_TOOLBAR", "&Toolbar", "도구 모음(&T)"),
    ("MENU_VIEW_STATUSBAR", "&Status Bar", "상태 표시줄(&S)"),
    ("MENU_VIEW_ZOOM_IN", "Zoom &In", "확대(&I)"),
    ("MENU_VIEW_ZOOM_OUT", "Zoom &Out", "축소(&O)"),
    ("MENU_HELP", "&Help", "도움말(&H)"),
    ("MENU_HELP_ABOUT", "&About...", "정보(&A)..."),
    (None, "Dialogs", "대화 상자"),
    ("DLG_OPEN_TITLE", "Open", "열기"),
    ("DLG_SAVE_TITLE", "Save As", "다른 이름으로 저장"),
    ("DLG_PRINT_TITLE", "Print", "인쇄"),
    ("DLG_FIND_TITLE", "Find", "찾기"),
    ("DLG_ABOUT_TITLE", "About", "정보"),
    ("DLG_OPTIONS_TITLE", "Options", "옵션"),
    ("DLG_BUTTON_OK", "OK", "확인"),
    ("DLG_BUTTON_CANCEL", "Cancel", "취소"),
    ("DLG_BUTTON_APPLY", "&Apply", "적용(&A)"),
    ("DLG_BUTTON_CLOSE", "Close", "닫기"),
    ("DLG_ABOUT_VERSION", "Version %s", "버전 %s"),
    ("DLG_SAVE_CHANGES", "Save changes to \"\"%s\"\" before closing?",
     "닫기 전에 \"\"%s\"\"의 변경 내용을 저장하시겠습니까?"),
    ("DLG_FILTER_TEXT", "Text files (*.txt)|*.txt|All files (*.*)|*.*",
     "텍스트 파일 (*.txt)|*.txt|모든 파일 (*.*)|*.*"),
    ("DLG_DEFAULT_FOLDER", "C:\\\\Users\\\\Public\\\\Documents", "C:\\\\Users\\\\Public\\\\Documents"),
    (None, "Errors", "오류"),
    ("ERR_FILE_NOT_FOUND", "The file \"\"%s\"\" could not be found.\\nCheck the file name and try again.",
     "\"\"%s\"\" 파일을 찾을 수 없습니다.\\n파일 이름을 확인하고 다시 시도하십시오."),
    ("ERR_FILE_READ_ONLY", "The file \"\"%s\"\" is read-only.", "\"\"%s\"\" 파일은 읽기 전용입니다."),
    ("ERR_ACCESS_DENIED", "Access is denied.", "액세스가 거부되었습니다."),
    ("ERR_DISK_FULL", "There is not enough space on the disk.", "디스크 공간이 부족합니다."),
    ("ERR_OUT_OF_MEMORY", "Not enough memory to complete this operation.",
     "이 작업을 완료하는 데 필요한 메모리가 부족합니다."),
    ("ERR_INVALID_NAME", "A file name cannot contain any of these characters:\\n\\\\ / : * ? \"\" < > |",
     "파일 이름에는 다음 문자를 사용할 수 없습니다:\\n\\\\ / : * ? \"\" < > |"),
    ("ERR_UNSAVED_CHANGES", "=DLG_SAVE_CHANGES", "=DLG_SAVE_CHANGES"),
    (None, "Status bar and tool tips", "상태 표시줄과 도구 설명"),
    ("STATUS_READY", "Ready", "준비"),
    ("STATUS_SAVING", "Saving...", "저장하는 중..."),
    ("STATUS_LINE_COLUMN", "Ln %d, Col %d", "줄 %d, 열 %d"),
    ("TIP_OPEN", "=DLG_OPEN_TITLE", "=DLG_OPEN_TITLE"),
    ("TIP_SAVE", "Save the document", "문서 저장"),
]

HEADERS = {
    "en": "; ILanguage sample messages: English",
    "ko": "; ILanguage 예제 메시지: 한국어",
}


def lines(column):
    yield HEADERS[("en", "ko")[column]]
    yield "; KEY = \"text\" (escapes \\n \\t \\r \\\\ \"\"), or KEY = OTHER_KEY to share a text"
    for key, *texts in ENTRIES:
        text = texts[column]
        if key is None:
            yield ""
            yield "// " + text
        elif text.startswith("="):
            yield f"{key} = {text[1:]}"
        else:
            yield f"{key} = \"{text}\""


def main():
    folder = pathlib.Path(__file__).resolve().parent
    for column, name in enumerate(("en", "ko")):
        text = "\r\n".join(lines(column)) + "\r\n"
        (folder / f"{name}.txt").write_bytes(b"\xff\xfe" + text.encode("utf-16-le"))


if __name__ == "__main__":
    main()
