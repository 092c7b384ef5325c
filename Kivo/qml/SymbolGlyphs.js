.pragma library

// The launcher's symbols, made once for every SymbolIcon rather than per instance.
// Outlines on a 24-point grid; "stroke" ones are drawn as lines, the rest are filled.
var table = {
    "folder.fill": { path: "M2 6.5 Q2 4 4.5 4 L9 4 L11 6 L19.5 6 Q22 6 22 8.5 L22 17.5 Q22 20 19.5 20 L4.5 20 Q2 20 2 17.5 Z", stroke: false },
    "filemenu.and.selection": { path: "M3 4 L21 4 L21 6.5 L3 6.5 Z M3 10 L14 10 L14 12.5 L3 12.5 Z M3 16 L10 16 L10 18.5 L3 18.5 Z M14.5 13 L22 16.5 L18.6 17.6 L17.2 21 Z", stroke: false },
    "checkmark": { path: "M4.5 12.5 L9.5 17.5 L19.5 6.5", stroke: true },
    "xmark": { path: "M7 7 L17 17 M17 7 L7 17", stroke: true },
    "lock": { path: "M5 10.5 L19 10.5 L19 21 L5 21 Z M8 10.5 L8 7.5 Q8 3.5 12 3.5 Q16 3.5 16 7.5 L16 10.5 L14 10.5 L14 7.5 Q14 5.5 12 5.5 Q10 5.5 10 7.5 L10 10.5 Z", stroke: false },
    "magnifyingglass": { path: "M10.5 3.5 A7 7 0 1 0 10.5 17.5 A7 7 0 1 0 10.5 3.5 Z M15.6 15.6 L21 21", stroke: true },
    "doc.text.magnifyingglass": { path: "M13 21 L5.5 21 L5.5 3 L14 3 L19 8 L19 11 M9 8 L13 8 M9 12 L12 12 M16 12.5 A3.5 3.5 0 1 0 16 19.5 A3.5 3.5 0 1 0 16 12.5 Z M18.6 18.6 L21.5 21.5", stroke: true },
    "app": { path: "M7 3 L17 3 Q21 3 21 7 L21 17 Q21 21 17 21 L7 21 Q3 21 3 17 L3 7 Q3 3 7 3 Z", stroke: true }
};
