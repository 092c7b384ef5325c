.pragma library

// The clipboard history's symbols, made once for every ClipboardSymbol rather than per instance.
// Outlines on a 24-point grid; "stroke" ones are drawn as lines, the rest are filled (holes by
// the odd-even rule).
var table = {
    "list.bullet": { path: "M4.5 6 L4.6 6 M4.5 12 L4.6 12 M4.5 18 L4.6 18 M9 6 L20 6 M9 12 L20 12 M9 18 L20 18", stroke: true },
    "text.alignleft": { path: "M4 6 L20 6 M4 10 L15 10 M4 14 L20 14 M4 18 L13 18", stroke: true },
    "photo": { path: "M3.5 5.5 L20.5 5.5 L20.5 18.5 L3.5 18.5 Z M3.5 16 L9 11 L13 15 L16 12.5 L20.5 16.5 M15.5 8.2 L15.6 8.2", stroke: true },
    "doc": { path: "M6 3 L14 3 L19 8 L19 21 L6 21 Z M14 3 L14 8 L19 8", stroke: true },
    "link": { path: "M10 14 L14 10 M9 11 L6.5 13.5 A3 3 0 0 0 10.5 17.5 L13 15 M11 9 L13.5 6.5 A3 3 0 0 1 17.5 10.5 L15 13", stroke: true },
    "pin": { path: "M8.5 3 L15.5 3 M10 3 L10 9 L7 13 L17 13 L14 9 L14 3 M12 13 L12 21", stroke: true },
    "pin.fill": { path: "M8.5 2.5 L15.5 2.5 L15.5 4 L14.5 4 L14.5 9 L17.5 13.5 L12.8 13.5 L12.8 21 L11.2 21 L11.2 13.5 L6.5 13.5 L9.5 9 L9.5 4 L8.5 4 Z", stroke: false },
    "gearshape": { path: "M12 8.5 A3.5 3.5 0 1 0 12.01 8.5 M10.5 3 L13.5 3 L14 5.5 L16 6.6 L18.4 5.7 L19.9 8.3 L18 10 L18 12.3 L19.9 14 L18.4 16.6 L16 15.7 L14 16.8 L13.5 19.5 L10.5 19.5 L10 16.8 L8 15.7 L5.6 16.6 L4.1 14 L6 12.3 L6 10 L4.1 8.3 L5.6 5.7 L8 6.6 L10 5.5 Z", stroke: true },
    "wand.and.stars": { path: "M4 20 L15 9 M13 7 L17 11 M18 3 L18.8 5.2 L21 6 L18.8 6.8 L18 9 L17.2 6.8 L15 6 L17.2 5.2 Z M8 3.5 L8.5 5 L10 5.5 L8.5 6 L8 7.5 L7.5 6 L6 5.5 L7.5 5 Z", stroke: true },
    "info.circle": { path: "M12 3.5 A8.5 8.5 0 1 0 12.01 3.5 M12 11 L12 17 M12 7.8 L12 7.9", stroke: true },
    "checkmark.circle.fill": { path: "M12 2.5 A9.5 9.5 0 1 0 12.01 2.5 Z M7.5 12.5 L10.5 15.5 L16.5 9 L15.3 7.9 L10.5 13.1 L8.7 11.3 Z", stroke: false },
    "pause.circle.fill": { path: "M12 2.5 A9.5 9.5 0 1 0 12.01 2.5 Z M9 8 L11 8 L11 16 L9 16 Z M13 8 L15 8 L15 16 L13 16 Z", stroke: false },
    "doc.on.clipboard": { path: "M8 4.5 L6 4.5 Q4.5 4.5 4.5 6 L4.5 20 Q4.5 21.5 6 21.5 L18 21.5 Q19.5 21.5 19.5 20 L19.5 6 Q19.5 4.5 18 4.5 L16 4.5 M9 3 L15 3 L15 6 L9 6 Z M8.5 10 L13 10 L15.5 12.5 L15.5 18 L8.5 18 Z", stroke: true },
    "textformat": { path: "M2.5 19 L7.5 5 L12.5 19 M4.3 14 L10.7 14 M18 12.5 A3 3 0 1 0 18.01 12.5 M21 12 L21 19", stroke: true },
    "doc.on.doc": { path: "M8.5 6.5 L8.5 3 L15.5 3 L19.5 7 L19.5 17.5 L16 17.5 M4.5 7 L11.5 7 L15.5 11 L15.5 21 L4.5 21 Z M11.5 7 L11.5 11 L15.5 11", stroke: true },
    "eye": { path: "M2.5 12 Q12 2.5 21.5 12 Q12 21.5 2.5 12 Z M12 9 A3 3 0 1 0 12.01 9", stroke: true },
    "square.and.arrow.down": { path: "M8.5 9 L5 9 L5 21 L19 21 L19 9 L15.5 9 M12 3 L12 15 M8 11 L12 15 L16 11", stroke: true },
    "checklist": { path: "M3.5 6.5 L5 8 L8 4.5 M3.5 12.5 L5 14 L8 10.5 M3.5 18.5 L5 20 L8 16.5 M11 6.5 L20.5 6.5 M11 12.5 L20.5 12.5 M11 18.5 L20.5 18.5", stroke: true },
    "trash": { path: "M4 6.5 L20 6.5 M9.5 6.5 L9.5 4 L14.5 4 L14.5 6.5 M6 6.5 L7 21 L17 21 L18 6.5 M10 10.5 L10 17 M14 10.5 L14 17", stroke: true },
    "pencil": { path: "M4 20 L5 15.5 L15.5 5 L19 8.5 L8.5 19 Z M13.5 7 L17 10.5", stroke: true },
    "list.clipboard": { path: "M8 4.5 L6 4.5 Q4.5 4.5 4.5 6 L4.5 20 Q4.5 21.5 6 21.5 L18 21.5 Q19.5 21.5 19.5 20 L19.5 6 Q19.5 4.5 18 4.5 L16 4.5 M9 3 L15 3 L15 6 L9 6 Z M8 11 L16 11 M8 14.5 L16 14.5 M8 18 L13 18", stroke: true },
    "list.clipboard.fill": { path: "M6 5.5 L8.5 5.5 L8.5 7 L15.5 7 L15.5 5.5 L18 5.5 Q19.5 5.5 19.5 7 L19.5 20 Q19.5 21.5 18 21.5 L6 21.5 Q4.5 21.5 4.5 20 L4.5 7 Q4.5 5.5 6 5.5 Z M9.5 2.5 L14.5 2.5 L14.5 6 L9.5 6 Z M8 10.5 L16 10.5 L16 12 L8 12 Z M8 14 L16 14 L16 15.5 L8 15.5 Z M8 17.5 L13 17.5 L13 19 L8 19 Z", stroke: false }
};
