-- The help window (Qt's rich text) scrolls only to <a name> anchors, not to
-- id attributes, so every heading with an id gets one as well.
function Header(header)
  if header.identifier ~= "" then
    table.insert(header.content, 1,
      pandoc.RawInline("html", '<a name="' .. header.identifier .. '"></a>'))
  end
  return header
end
